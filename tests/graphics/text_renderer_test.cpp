#include "graphics/text_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "support/installed_machine.h"
#include "support/reference_drawing.h"
#include "support/test_helpers.h"

namespace {

constexpr int width = 320;
using Frame = std::vector<std::uint8_t>;
using Glyph = std::array<std::uint8_t, 14>;

constexpr Glyph letter_a = {0x00, 0x18, 0x3C, 0x66, 0x66, 0xC3, 0xC3, 0xFF, 0xFF, 0xC3, 0xC3, 0xC3, 0x00, 0x00};
constexpr Glyph solid = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr Glyph underscore = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0};
constexpr Glyph division_sign = {0, 0, 0x10, 0x10, 0, 0x7C, 0x7C, 0, 0x10, 0x10, 0, 0, 0, 0x81};

// A font of our own, so that every pixel can be worked out here. The line feed has a glyph too, to show that it
// is never drawn.
class TextRenderer : public ::testing::Test {
protected:
    TextRenderer() {
        place('A', letter_a);
        place('B', solid);
        place('_', underscore);
        place(0xF6, division_sign);
        place('\n', solid);
        m_previous_glyphs = g_font_glyphs;
        g_font_glyphs = m_font.data();
    }
    ~TextRenderer() override { g_font_glyphs = m_previous_glyphs; }

    void place(int code, Glyph const& glyph) { std::copy(glyph.begin(), glyph.end(), m_font.begin() + 14 * code); }
    Glyph glyph_of(char code) const {
        Glyph glyph;
        std::copy_n(m_font.begin() + 14 * static_cast<std::uint8_t>(code), 14, glyph.begin());
        return glyph;
    }

    std::array<std::uint8_t, 256 * 14> m_font{};
    std::uint8_t const* m_previous_glyphs = nullptr;
    InstalledMachine m_installed;
};

TEST_F(TextRenderer, ACellIsOverwrittenAndGlowsAtOnceWithoutBeingShown) {
    Frame frame(64000, 0);
    draw_text(frame.data(), 0, 0, 80, "B");
    // An 8x14 block of 80 at (0, 8): the top row smooths to 30, 43, 45, ..., 45, 25.
    int const top_row[] = {30, 43, 45, 45, 45, 45, 45, 25};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(signed_at(frame, x, 8), top_row[x]) << x;
    EXPECT_EQ(signed_at(frame, 0, 7), 0);
    EXPECT_EQ(signed_at(frame, 8, 8), 0);

    // One column further right the glow also takes in the empty column left of the cell.
    std::fill(frame.begin(), frame.end(), 0);
    draw_text(frame.data(), 1, 0, 80, "B");
    EXPECT_EQ(signed_at(frame, 7, 8), 20);  // 80 (right) + 80 (below right)
    EXPECT_EQ(signed_at(frame, 8, 8), 32);  // 20 (new, left) + 80 + 80 + 80 (below)
    EXPECT_EQ(signed_at(frame, 6, 8), 0);
    EXPECT_EQ(m_installed.trace.str(), "");
}

TEST_F(TextRenderer, TextWrapsBreaksAtLineFeedsAndIsCutOffBelowTheGrid) {
    struct Cell {
        int x, y;
        char code;
    };
    struct Case {
        char const* name;
        int col, row;
        std::string text;
        std::vector<Cell> cells;  // where each drawn character lands, in order
    };
    std::vector<Cell> row_0_then_row_1, row_12;
    for (int col = 0; col < 40; ++col) row_0_then_row_1.push_back({8 * col, 8, 'A'});
    row_0_then_row_1.push_back({0, 22, 'B'});
    for (int col = 0; col < 40; ++col) row_12.push_back({8 * col, 176, 'A'});
    Case const cases[] = {
        {"a column past the grid continues rows lower", 45, 2, "A", {{40, 50, 'A'}}},
        {"two grid widths on", 80, 10, "AB", {{0, 176, 'A'}, {8, 176, 'B'}}},
        {"the 41st character wraps", 0, 0, std::string(40, 'A') + "B", row_0_then_row_1},
        {"a line feed starts the next row at column 0", 3, 1, "AB\nA", {{24, 22, 'A'}, {32, 22, 'B'}, {0, 36, 'A'}}},
        {"a line feed after column 39 skips a row", 39, 0, "A\nB", {{312, 8, 'A'}, {0, 36, 'B'}}},
        {"wrapping off the last row drops the rest", 0, 12, std::string(40, 'A') + "BBB", row_12},
        {"a line feed off the last row drops the rest", 0, 11, "A\nB\nA", {{0, 162, 'A'}, {0, 176, 'B'}}},
        {"row 13 draws nothing", 5, 13, "AB", {}},
        {"codes are looked up unsigned", 20, 6, "\xF6", {{160, 92, '\xF6'}}},
        {"the text ends at its first 0", 0, 3, std::string("A\0B", 3), {{0, 50, 'A'}}},
    };
    for (auto const& [name, col, row, text, cells] : cases) {
        SCOPED_TRACE(name);
        Frame frame = busy_frame(23);
        Frame expected = frame;
        // Each cell overwritten bit by bit, then the glow over the cell and the column to its left.
        for (auto const& [x, y, code] : cells) reference::draw_cell(expected.data(), glyph_of(code).data(), x, y, 90);
        draw_text(frame.data(), col, row, 90, text.c_str());
        EXPECT_TRUE(frame == expected);
    }
}

TEST_F(TextRenderer, AnUnderscoreOverALetterRemovesIt) {
    Frame over_letter(64000, 0), on_empty(64000, 0);
    draw_text(over_letter.data(), 0, 2, 90, "A");
    draw_text(over_letter.data(), 0, 2, 127, "_");
    draw_text(on_empty.data(), 0, 2, 127, "_");
    EXPECT_TRUE(over_letter == on_empty);

    // Away from column 0 the column left of the cell, smoothed by the letter's glow, keeps a trace of it, and the
    // new glow carries a little of that into the cell's first column.
    std::fill(over_letter.begin(), over_letter.end(), 0);
    std::fill(on_empty.begin(), on_empty.end(), 0);
    draw_text(over_letter.data(), 5, 2, 90, "A");
    draw_text(over_letter.data(), 5, 2, 127, "_");
    draw_text(on_empty.data(), 5, 2, 127, "_");
    bool trace_left = false, trace_in_first_column = false;
    for (int y = 36; y < 50; ++y) {
        trace_left = trace_left || over_letter[width * y + 39] != on_empty[width * y + 39];
        trace_in_first_column = trace_in_first_column || over_letter[width * y + 40] != on_empty[width * y + 40];
    }
    EXPECT_TRUE(trace_left);
    EXPECT_TRUE(trace_in_first_column);
}

TEST_F(TextRenderer, TheNextCellSmoothsTheLastColumnOfThisOneAgain) {
    Frame alone(64000, 0), followed(64000, 0);
    draw_text(alone.data(), 5, 2, 127, "B");
    draw_text(followed.data(), 5, 2, 127, "BB");
    bool last_column_changed = false;
    for (int y = 36; y < 50; ++y) {
        for (int x = 40; x < 47; ++x) EXPECT_EQ(alone[width * y + x], followed[width * y + x]) << x << ", " << y;
        last_column_changed = last_column_changed || alone[width * y + 47] != followed[width * y + 47];
    }
    EXPECT_TRUE(last_column_changed);
}

}  // namespace
