/*
 * Checks the DOS prompt, the echoed command line and the screen left once a program has run. The
 * screen tests set up a machine as a program would leave it, pass it to screen_after_run and read
 * rows, cursor, mode and palette from the machine that comes back. Expected strings are in code
 * page 437.
 */
#include "platform/dos_session.h"

#include <gtest/gtest.h>

#include "platform/text_screen.h"

namespace {

// A cell takes two bytes, the character first, so row 1 begins at byte 160. On a row of blanks
// find_last_not_of gives npos, which plus 1 wraps to 0, and the result is empty.
std::string row_text(Machine const& m, int row) {
    std::string text;
    for (int column = 0; column < text_columns; ++column) text += static_cast<char>(m.text[2 * (row * 80 + column)]);
    return text.erase(text.find_last_not_of(' ') + 1);
}

Machine text_screen_with(std::string_view text) {
    Machine m;
    blank_text_screen(m);
    teletype(m, text);
    return m;
}

TEST(DosPrompt, IsTheWorkingDirectoryAndAGreaterThanSignInCodePage437) {
    struct Case {
        std::string_view directory, prompt;
    };
    Case const cases[] = {
        {"/home/user", "/home/user>"},
        {"/home/j\xC3\xBCrgen", "/home/j\x81rgen>"},  // ü is 0x81 in code page 437
        {"/tmp/\xE6\x97\xA5\xE6\x9C\xAC",
         "/tmp/?"
         "?>"},  // code page 437 has no Japanese
        {"/tmp/\xFF"
         "a",
         "/tmp/?a>"},                // a byte that is no UTF-8
        {"/tmp/a\tb", "/tmp/a?b>"},  // no control characters onto the screen
        {"", ">"},
    };
    for (auto const& [directory, prompt] : cases) {
        SCOPED_TRACE(prompt);
        EXPECT_EQ(dos_prompt(directory), prompt);
    }
}

TEST(DosCommandLine, IsThePromptTheCommandAndTheEnterThatRanIt) {
    EXPECT_EQ(dos_command_line("/home/user", "zhqapp --scale 2"), "/home/user>zhqapp --scale 2\r\n");
    EXPECT_EQ(dos_command_line("/home/user", "zhqapp \xC3\xA9"), "/home/user>zhqapp \x82\r\n");  // é
}

TEST(ScreenAfterRun, PutsThePromptUnderTheProgramsTextAfterALineBreak) {
    struct Case {
        char const* name;
        std::string program_text;
        int prompt_row;
    };
    // The line break comes even when the cursor already stands in column 0: the first text ends on
    // row 2, so its prompt is on row 3.
    Case const cases[] = {
        {"text ending in a line break", "\r\nWhat, no app??\r\n", 3},
        {"text ending mid-line", "abc\r\nde", 2},
    };
    for (auto const& [name, program_text, prompt_row] : cases) {
        SCOPED_TRACE(name);
        Machine const last = text_screen_with(program_text);
        Machine const after = screen_after_run(last, "/home/user");
        EXPECT_EQ(row_text(after, prompt_row), "/home/user>");
        // Row in the high byte, column in the low: the prompt has 11 characters, so row 3 gives
        // 0x030B.
        EXPECT_EQ(after.cursor, prompt_row << 8 | 11);
        EXPECT_EQ(after.mode, text_mode);
    }
}

TEST(ScreenAfterRun, KeepsTheProgramsScreenAndLeavesItsOwnAsItWas) {
    Machine const last = text_screen_with("\r\nDCC your application to an op on #zhq!\r\n");
    Machine const after = screen_after_run(last, "C:");
    EXPECT_EQ(row_text(after, 1), "DCC your application to an op on #zhq!");
    EXPECT_EQ(row_text(after, 3), "C:>");
    EXPECT_EQ(row_text(last, 3), "");
    EXPECT_EQ(last.cursor, 2 << 8);
}

TEST(ScreenAfterRun, ScrollsTheProgramsTextUpWhenThePromptNeedsTheBottomRow) {
    // The 23 line feeds take the cursor from row 1 to row 24; the last break scrolls "top" away
    // and "bottom" to row 23.
    Machine const last = text_screen_with("top\r\n" + std::string(23, '\n') + "bottom\r\n");
    // The program's text filled rows 0 to 24 and the cursor stood on row 24: the line break scrolls once more.
    Machine const after = screen_after_run(last, "/");
    EXPECT_EQ(row_text(after, 22), "bottom");
    EXPECT_EQ(row_text(after, 24), "/>");
    for (int row = 0; row < 22; ++row) EXPECT_EQ(row_text(after, row), "") << row;
}

TEST(ScreenAfterRun, AfterGraphicsModeIsACleanTextScreenInTheTextPalette) {
    Machine last;
    last.mode = graphics_mode;
    last.dac.fill({1, 2, 3});  // the run's own colours
    last.text[0] = 'x';
    last.cursor = 0x0A0A;
    Machine const after = screen_after_run(last, "/home/user");
    EXPECT_EQ(after.mode, text_mode);
    // Entries whose text-mode colour (bits rgbRGB) differs from mode 0x13's default, and light grey, which
    // both share.
    struct Entry {
        int index;
        DacEntry colour;
    };
    // A capital bit adds 42, a small one 21: entry 20 is 010100, g and R, hence red 42, green 21,
    // blue 0.
    Entry const entries[] = {
        {7, {42, 42, 42}}, {8, {0, 0, 21}}, {20, {42, 21, 0}}, {56, {21, 21, 21}}, {63, {63, 63, 63}}};
    for (auto const& [index, colour] : entries) {
        SCOPED_TRACE(index);
        EXPECT_EQ(after.dac[index], colour);
    }
    EXPECT_EQ(row_text(after, 0), "");
    EXPECT_EQ(row_text(after, 1), "/home/user>");
    EXPECT_EQ(after.text[2 * 80 + 1], light_grey_on_black);
    EXPECT_EQ(after.cursor, 1 << 8 | 11);
}

}  // namespace
