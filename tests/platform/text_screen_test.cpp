/*
 * Types strings into a blank screen of 80 by 25 cells and checks where the cursor ends, what the
 * cells hold and how the screen reads as text. Each check starts from a newly blanked machine.
 */
#include "platform/text_screen.h"

#include <gtest/gtest.h>

namespace {

Machine blank_machine() {
    Machine m;
    blank_text_screen(m);
    return m;
}

char cell(Machine const& m, int row, int column) { return static_cast<char>(m.text[2 * (row * 80 + column)]); }

TEST(Teletype, MovesTheCursorAsDosOutputDoes) {
    struct Case {
        std::string text;
        std::uint16_t cursor;  // row << 8 | column afterwards
    };
    // A tab goes to the next multiple of 8, so from column 8 to 16, and from column 79 on to the
    // next row. Backspace stops at column 0, and the bell moves nothing.
    Case const cases[] = {
        {"abc", 0x0003},
        {"abc\r", 0x0000},
        {"abc\n", 0x0103},
        {"abc\r\n", 0x0100},
        {"\t", 0x0008},
        {"abcdefgh\t", 0x0010},
        {"ab\b\b\b", 0x0000},
        {"a\a", 0x0001},
        {std::string(80, 'x'), 0x0100},
        {std::string(79, 'x') + "\t", 0x0100},
    };
    for (auto const& [text, cursor] : cases) {
        SCOPED_TRACE(text);
        Machine m = blank_machine();
        teletype(m, text);
        EXPECT_EQ(m.cursor, cursor);
    }
}

TEST(Teletype, WritesCharactersKeepingTheirCellsAttribute) {
    Machine m = blank_machine();
    m.text[1] = 0x1E;
    teletype(m, "ab\bc");
    EXPECT_EQ(cell(m, 0, 0), 'a');
    EXPECT_EQ(cell(m, 0, 1), 'c');
    EXPECT_EQ(m.text[1], 0x1E);
}

TEST(Teletype, ScrollsUpOneLineAtTheBottomRow) {
    Machine m = blank_machine();
    teletype(m, "top");
    // The line feed on row 24 scrolls "last" up to row 23, and "new" then leaves the cursor in
    // column 3.
    m.cursor = 24 << 8;
    teletype(m, "last\r\nnew");
    EXPECT_EQ(cell(m, 0, 0), ' ');  // "top" scrolled off
    EXPECT_EQ(cell(m, 23, 0), 'l');
    EXPECT_EQ(cell(m, 24, 0), 'n');
    EXPECT_EQ(m.cursor, 24 << 8 | 3);
}

TEST(TextScreenDump, GivesTwentyFiveUtf8LinesWithoutTrailingSpaces) {
    Machine m = blank_machine();
    teletype(m, "\t,\xF6\xFD\x60  \r\n\r\nend");
    std::string expected = "        ,÷²`\n\nend\n";
    // Three lines are there already; 22 empty ones make up the 25.
    for (int i = 3; i < 25; ++i) expected += "\n";
    EXPECT_EQ(text_screen_dump(m), expected);
}

}  // namespace
