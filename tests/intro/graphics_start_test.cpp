#include "intro/graphics_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "control/services/memory_blocks.h"
#include "graphics/text_renderer.h"
#include "intro/reference_rule.h"
#include "support/installed_machine.h"

namespace {

std::vector<std::uint8_t> built_texture() {
    std::vector<std::uint8_t> texture(65536, 0xAA);
    build_texture(texture.data());
    return texture;
}

struct ListedEntry {
    int i, j;
    int value;             // before the low byte is taken
    int value_in_doubles;  // what plain double arithmetic gives
};
constexpr ListedEntry listed_entries[] = {
    {0, 0, 0, 0},           {60, 10, 45, 45},  // v = 45.29
    {0, 200, 159, 159},                        // the byte 159, read back as -97
    {0, 255, 239, 239},                        // the byte 239, read as -17
    {30, 240, 33, 34},                         // v just below 34
    {140, 50, 85, 84},                         // v just above 85
    {210, 0, -33, -34},                        // v just above -34: the byte 223
    {60, 150, -170, -170},                     // exactly -170: the byte 86
    {240, 150, 170, 170},                      // exactly 170: the byte 170, read as -86
    {179, 255, -239, -239},                    // the lowest value, v = -239.15
};

TEST(Texture, ListedEntriesIncludingThoseThatDoublesGetWrong) {
    std::vector<std::uint8_t> const texture = built_texture();
    for (auto const& [i, j, value, value_in_doubles] : listed_entries) {
        SCOPED_TRACE(::testing::Message() << "entry (" << i << ", " << j << ")");
        EXPECT_EQ(texture[256 * i + j], static_cast<std::uint8_t>(value));
    }
}

// The tests' own reference rule gives the listed entries, where plain doubles get three wrong; the whole texture
// is checked against that rule below.
TEST(TextureReference, GivesTheListedEntriesWhereDoublesGetThreeWrong) {
    for (auto const& [i, j, value, value_in_doubles] : listed_entries) {
        SCOPED_TRACE(::testing::Message() << "entry (" << i << ", " << j << ")");
        EXPECT_EQ(reference::texture_value(i, j), value);
        EXPECT_EQ(reference::texture_value_in_doubles(i, j), value_in_doubles);
    }
}

TEST(Texture, EveryEntryFollowsTheRuleAndEveryByteOccurs) {
    std::vector<std::uint8_t> const texture = built_texture();
    std::vector<std::uint8_t> const reference_texture = reference::texture();
    std::set<int> bytes;
    int wrong = 0;
    for (int i = 0; i < 256; ++i) {
        for (int j = 0; j < 256; ++j) {
            std::uint8_t const expected = reference_texture[256 * i + j];
            if (texture[256 * i + j] != expected && ++wrong <= 5) {
                ADD_FAILURE() << "entry (" << i << ", " << j << ") is " << int{texture[256 * i + j]} << ", not "
                              << int{expected};
            }
            bytes.insert(texture[256 * i + j]);
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(bytes.size(), 256u);
}

// Points the blocks at local buffers for one test and puts back what they held.
class GraphicsStart : public ::testing::Test {
protected:
    GraphicsStart() {
        g_frame_buffer = m_frame.data();
        g_texture = m_texture.data();
    }
    ~GraphicsStart() override {
        g_frame_buffer = m_previous_frame;
        g_texture = m_previous_texture;
        g_font_glyphs = m_previous_glyphs;
    }

    std::uint8_t* m_previous_frame = g_frame_buffer;
    std::uint8_t* m_previous_texture = g_texture;
    std::uint8_t const* m_previous_glyphs = g_font_glyphs;
    std::vector<std::uint8_t> m_frame = std::vector<std::uint8_t>(64000, 0x5A);
    std::vector<std::uint8_t> m_texture = std::vector<std::uint8_t>(65536, 0);
    InstalledMachine m_installed;
};

TEST_F(GraphicsStart, SetsTheModeFontAndCoolPaletteClearsTheFrameAndBuildsTheTextureShowingNothing) {
    machine().picture.fill(0x33);
    init_graphics();

    std::vector<std::string> const events = [&] {
        std::vector<std::string> lines;
        std::istringstream in(m_installed.trace.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }();
    ASSERT_EQ(events.size(), 257u);  // the mode, then the 256 palette entries; no show, no retrace
    EXPECT_EQ(events[0], "mode 19");
    EXPECT_EQ(events[1], "dac 0 0 0 0");
    EXPECT_EQ(events[128], "dac 127 31 15 63");
    EXPECT_EQ(events[256], "dac 255 0 0 0");

    EXPECT_EQ(machine().mode, graphics_mode);
    EXPECT_EQ(std::count(machine().picture.begin(), machine().picture.end(), 0), 64000);  // black
    EXPECT_EQ(g_font_glyphs, get_font_8x14());
    EXPECT_EQ(std::count(m_frame.begin(), m_frame.end(), 0), 64000);
    EXPECT_TRUE(m_texture == reference::texture());
    EXPECT_EQ(m_texture[256 * 0 + 200], 159);
}

}  // namespace
