#include "control/services/text_handover.h"

#include <gtest/gtest.h>

#include <array>

#include "control/services/memory_blocks.h"
#include "platform/text_screen.h"
#include "support/installed_machine.h"
#include "support/run_headless.h"
#include "support/text_lines.h"

namespace {

constexpr std::string_view banner_lines[] = {
    "",
    "           ,÷²`²÷,    zElVO          hAnTY         qUrEX  ,÷`²÷,",
    "           `÷,.  `²÷,       ,÷²'²÷,        ,÷²'²÷,       ,² .,÷`",
    "                    `²÷,.,÷²'     `²÷,..,÷²'     `²÷,.,÷²'",
};

// The trace lines of a fade of entry 7 through these levels, two retraces a step.
std::string fade_trace(int from, int to) {
    std::string trace;
    int const step = from < to ? 1 : -1;
    for (int level = from; level != to + step; level += step) {
        trace += "retrace\ndac 7 " + std::to_string(level) + " " + std::to_string(level) + " " + std::to_string(level) +
                 "\nretrace\n";
    }
    return trace;
}

class TextHandover : public ::testing::Test {
protected:
    void SetUp() override { g_screen_save = m_screen_save.data(); }
    void TearDown() override { g_screen_save = nullptr; }

    // A screen full of light-grey text with some cells in other colours.
    static void fill_screen() {
        Machine& m = machine();
        for (std::size_t i = 0; i < text_screen_bytes; i += 2) {
            m.text[i] = static_cast<std::uint8_t>('A' + (i / 2) % 26);
            m.text[i + 1] = (i / 2) % 7 == 0 ? 0x1E : 0x07;
        }
    }

    std::array<std::uint8_t, screen_save_bytes> m_screen_save{};
    InstalledMachine m_installed;
};

TEST_F(TextHandover, PrintsTheBannerSavesTheScreenAndFadesOnlyLightGrey) {
    fill_screen();
    hand_over_text_screen();
    std::string const trace = m_installed.trace.str();
    std::string const print_line = trace.substr(0, trace.find('\n') + 1);
    EXPECT_EQ(print_line.substr(0, 10), "print \\r\\n");
    EXPECT_EQ(trace.substr(print_line.size()), fade_trace(41, 0));
    EXPECT_TRUE(std::equal(m_screen_save.begin(), m_screen_save.end(), machine().text.begin()));
    EXPECT_EQ(machine().dac[7], (DacEntry{0, 0, 0}));
    EXPECT_EQ(machine().dac[62], (DacEntry{63, 63, 21}));  // yellow text (colour 14) stays visible

    std::vector<std::string> const lines = lines_of(text_screen_dump(machine()));
    for (std::size_t row = 0; row < std::size(banner_lines); ++row) {
        SCOPED_TRACE(row);
        // The banner overwrites the characters it reaches, and the rest of each line keeps the old text.
        EXPECT_TRUE(lines[row].starts_with(banner_lines[row]) || banner_lines[row].empty()) << lines[row];
    }
    EXPECT_EQ(get_cursor(), 4 << 8);
}

TEST_F(TextHandover, GivesTheSameScreenBackAndFadesItIn) {
    fill_screen();
    hand_over_text_screen();
    std::array<std::uint8_t, text_screen_bytes> const handed_over = machine().text;
    set_video_mode(graphics_mode);
    m_installed.trace.str("");

    take_back_text_screen();
    EXPECT_EQ(m_installed.trace.str(),
              "mode 3\ndac 7 0 0 0\n" + fade_trace(1, 42) + "print \\nDCC your application to an op on #zhq!\\r\\n\n");
    EXPECT_EQ(machine().dac[7], (DacEntry{42, 42, 42}));
    // Rows 0 to 4 come back as they were; the closing message stands on row 5 over the old text.
    Machine const& m = machine();
    EXPECT_TRUE(std::equal(handed_over.begin(), handed_over.begin() + 2 * 80 * 5, m.text.begin()));
    std::string const message = "DCC your application to an op on #zhq!";
    for (std::size_t i = 0; i < message.size(); ++i) EXPECT_EQ(m.text[2 * (5 * 80 + i)], message[i]);
    EXPECT_TRUE(std::equal(handed_over.begin() + 2 * (5 * 80 + message.size()), handed_over.end(),
                           m.text.begin() + 2 * (5 * 80 + message.size())));
    EXPECT_EQ(get_cursor(), 6 << 8);
}

TEST_F(TextHandover, WithTheCursorOnTheBottomRowTheScreenScrollsBeforeTheMessage) {
    fill_screen();
    set_cursor(22 << 8);  // the banner's four lines end it on the bottom row
    hand_over_text_screen();
    EXPECT_EQ(get_cursor(), 24 << 8);
    std::array<std::uint8_t, text_screen_bytes> const handed_over = machine().text;

    take_back_text_screen();
    Machine const& m = machine();
    // The message's leading line feed scrolls the screen up one row first; its closing line end scrolls once
    // more, as it would under DOS, so the message ends up one row above the bottom.
    EXPECT_TRUE(std::equal(handed_over.begin() + 2 * 160, handed_over.end(), m.text.begin()));
    std::vector<std::string> const lines = lines_of(text_screen_dump(m));
    EXPECT_EQ(lines[23], "DCC your application to an op on #zhq!");
    EXPECT_EQ(lines[24], "");
    EXPECT_EQ(get_cursor(), 24 << 8);
}

TEST_F(TextHandover, FinishingAtOnceRestoresWithoutAFade) {
    hand_over_text_screen();
    set_video_mode(graphics_mode);
    m_installed.trace.str("");
    finish_text_screen_at_once();
    EXPECT_EQ(m_installed.trace.str(),
              "mode 3\ndac 7 0 0 0\ndac 7 42 42 42\nprint \\nDCC your application to an op on #zhq!\\r\\n\n");
    std::vector<std::string> const lines = lines_of(text_screen_dump(machine()));
    EXPECT_EQ(lines[3], banner_lines[3]);
    EXPECT_EQ(lines[5], "DCC your application to an op on #zhq!");
}

// A close once the text screen is back whole: nothing is shown or said again, whichever way it came back.
TEST_F(TextHandover, FinishingAtOnceOnceTheScreenIsBackDoesNothing) {
    struct Case {
        char const* name;
        void (*give_back)();
    };
    Case const cases[] = {{"with the fade", take_back_text_screen}, {"at once", finish_text_screen_at_once}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        hand_over_text_screen();
        set_video_mode(graphics_mode);
        c.give_back();
        std::array<std::uint8_t, text_screen_bytes> const given_back = machine().text;
        m_installed.trace.str("");
        finish_text_screen_at_once();
        EXPECT_EQ(m_installed.trace.str(), "");
        EXPECT_EQ(machine().text, given_back);
    }
}

}  // namespace
