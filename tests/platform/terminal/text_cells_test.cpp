/*
 * Writes one character and attribute pair at a time into a machine's text memory, turns the whole
 * screen into a cell grid and compares a single cell of it. The DAC entries are set once, before
 * the table runs, so every expected colour follows from these four.
 */
#include "platform/terminal/text_cells.h"

#include <gtest/gtest.h>

namespace {

TEST(TextCells, ShowEachCellsCharacterInItsColoursThroughTheDac) {
    Machine machine;
    // DAC components run to 63 and the cells' to 255: 42 comes out as 0xaa, 21 as 0x55 and 63 as
    // 0xff.
    machine.dac[1] = {0, 0, 42};     // blue
    machine.dac[7] = {42, 42, 42};   // light grey
    machine.dac[63] = {63, 63, 63};  // white, where colour 15 goes
    machine.dac[20] = {42, 21, 0};   // brown, where colour 6 goes
    struct Case {
        char const* name;
        std::uint8_t code, attribute;
        TextBlink blink;
        Cell cell;
    };
    Case const cases[] = {
        {"a letter", 'A', 0x07, {}, {U'A', 0xaaaaaa, 0x000000}},
        {"code 0 as a space", 0, 0x07, {}, {U' ', 0xaaaaaa, 0x000000}},
        {"a graphic of code page 437", 0xb0, 0x1f, {}, {U'\u2591', 0xffffff, 0x0000aa}},
        {"colour 6 through DAC entry 20", 0x01, 0x60, {}, {U'\u263a', 0x000000, 0xaa5500}},
        {"a blinking character while the blink is on", 'B', 0x87, {true, true}, {U'B', 0xaaaaaa, 0x000000}},
        {"a blinking character while it is off", 'B', 0x87, {true, false}, {U' ', 0xaaaaaa, 0x000000}},
        {"bit 7 blinks: background 7, not bright 15", 'C', 0xf7, {true, true}, {U'C', 0xaaaaaa, 0xaaaaaa}},
    };
    for (auto const& [name, code, attribute, blink, cell] : cases) {
        SCOPED_TRACE(name);
        // 81 is 1 * 80 + 1, doubled because a cell takes two bytes: the code, then its attribute.
        machine.text[2 * 81] = code;  // row 1, column 1
        machine.text[2 * 81 + 1] = attribute;
        CellGrid const grid = text_screen_cells(machine, blink);
        ASSERT_EQ(grid.width, 80);
        ASSERT_EQ(grid.height, 25);
        EXPECT_EQ(grid.at(1, 1), cell);
    }
}

}  // namespace
