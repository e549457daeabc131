// A working directory named with letters beyond ASCII, shown glyph for glyph in the text font.

#include <gtest/gtest.h>

#include <array>

#include "platform/display/font_8x16.h"
#include "window_run.h"

namespace {

// A working directory named with letters beyond ASCII, as a user's home directory may be.
class InAnAccentedDirectory : public InAWindow {
    std::string directory_suffix() const override { return "-jos\u00E9-\u00C7\u00BD"; }
};

// The brightest component of each of the cell's 9x16 dots, sampled at their middles in a window that the
// text screen fills.
std::array<std::array<int, 9>, 16> dots_shown(Screenshot const& shot, int row, int column) {
    std::array<std::array<int, 9>, 16> dots{};
    for (int line = 0; line < 16; ++line) {
        for (int dot = 0; dot < 9; ++dot) {
            Screenshot::Colour const c = shot.at((2 * (9 * column + dot) + 1) * shot.width / 1440,
                                                 (2 * (16 * row + line) + 1) * shot.height / 800);
            dots[line][dot] = std::max({c.red, c.green, c.blue});
        }
    }
    return dots;
}

// Where the cells of a text row, from the left, do not show these codes' glyphs of the text font, dot for
// dot: the first such cell as text, '#' for a lit dot; empty when they all do. A dot is lit when it is at
// least half as bright as the row's brightest, for the banner's fade dims the whole screen at the start.
std::string cells_unlike_the_font(Screenshot const& shot, int row, std::string const& codes) {
    int brightest = 0;
    for (std::size_t column = 0; column < codes.size(); ++column) {
        for (auto const& line : dots_shown(shot, row, static_cast<int>(column))) {
            brightest = std::max(brightest, *std::max_element(line.begin(), line.end()));
        }
    }
    if (brightest < 40) return "a dark row";
    for (std::size_t column = 0; column < codes.size(); ++column) {
        auto const code = static_cast<std::uint8_t>(codes[column]);
        auto const dots = dots_shown(shot, row, static_cast<int>(column));
        std::string expected, shown;
        for (int line = 0; line < 16; ++line) {
            std::uint8_t const bits = font_8x16()[16 * code + static_cast<std::size_t>(line)];
            for (int dot = 0; dot < 9; ++dot) {
                expected += dot < 8 && (bits >> (7 - dot)) & 1 ? '#' : '.';
                shown += 2 * dots[line][dot] >= brightest ? '#' : '.';
            }
            expected += '\n';
            shown += '\n';
        }
        if (code != ' ' && expected.find('#') == std::string::npos) return "no glyph for code " + std::to_string(code);
        if (shown != expected) {
            return "column " + std::to_string(column) + " (code " + std::to_string(code) + "):\n" + shown +
                   "instead of\n" + expected;
        }
    }
    return {};
}

// The start screen, and the prompt under the program's last text, in the directory's own letters: glyph for
// glyph of the text font, as the window shows them.
TEST_F(InAnAccentedDirectory, ShowsThePromptInTheDirectorysOwnLetters) {
    // é, Ç and ½ are 0x82, 0x80 and 0xAB in code page 437; the rest of the path is ASCII.
    std::string directory = m_directory.string();
    directory.replace(directory.size() - std::string("jos\u00E9-\u00C7\u00BD").size(), std::string::npos,
                      "jos\x82-\x80\xAB");
    std::string const command_line = directory + ">zhqapp --trace trace.txt --screen-dump screen.txt";
    auto const first_row_shows = [&](Screenshot const& s) { return cells_unlike_the_font(s, 0, command_line).empty(); };
    EXPECT_TRUE(wait_for_screen(m_window, first_row_shows, 20s))
        << "the start screen's first row, " << cells_unlike_the_font(capture_window(m_window), 0, command_line);

    go_to_form();
    ASSERT_TRUE(press("Escape"));
    wait_for_prompt(3);
    std::string const prompt_codes = directory + ">";
    auto const prompt_shows = [&](Screenshot const& s) { return cells_unlike_the_font(s, 3, prompt_codes).empty(); };
    EXPECT_TRUE(wait_for_screen(m_window, prompt_shows, 10s))
        << "the prompt, " << cells_unlike_the_font(capture_window(m_window), 3, prompt_codes);
    ASSERT_TRUE(press("q"));
    EXPECT_EQ(exit_code(), 0);
}

}  // namespace
