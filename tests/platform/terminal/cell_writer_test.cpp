/*
 * Compares the exact escape sequences sent to draw coloured characters. cells_update turns the
 * difference between a shown and a wanted grid, built here by grid_of, into cursor moves, colours
 * and text. colour_parameters is checked alone at each colour depth.
 */
#include "platform/terminal/cell_writer.h"

#include <gtest/gtest.h>

namespace {

CellGrid grid_of(std::u32string_view row, std::uint32_t foreground = 0xaaaaaa, std::uint32_t background = 0) {
    CellGrid grid{static_cast<int>(row.size()), 1, {}};
    for (char32_t const c : row) grid.cells.push_back({c, foreground, background});
    return grid;
}

TEST(CellWriter, SendsOnlyTheCellsThatChanged) {
    // Column 10, row 2, five cells by one. The terminal counts from 1, so the cell at index 2 is
    // at row 3, column 13.
    Placement const placement{10, 2, 5, 1};
    CellGrid const shown = grid_of(U"abcde");
    struct Case {
        char const* name;
        CellGrid wanted;
        std::string update;
    };
    // Neighbouring cells share one move, and a colour already set isn't sent again: the second of
    // two cells apart gets only a new position.
    Case const cases[] = {
        {"nothing changed", grid_of(U"abcde"), ""},
        {"one cell", grid_of(U"abXde"), "\x1b[3;13H\x1b[38;2;170;170;170;48;2;0;0;0mX"},
        {"two cells apart", grid_of(U"Xbcd\u2591"), "\x1b[3;11H\x1b[38;2;170;170;170;48;2;0;0;0mX\x1b[3;15H\u2591"},
        {"two cells together", grid_of(U"aXYde"), "\x1b[3;12H\x1b[38;2;170;170;170;48;2;0;0;0mXY"},
        {"a colour", grid_of(U"abcde", 0xffffff), "\x1b[3;11H\x1b[38;2;255;255;255;48;2;0;0;0mabcde"},
    };
    for (auto const& [name, wanted, update] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(cells_update(&shown, wanted, placement, ColourDepth::direct), update);
    }
}

TEST(CellWriter, SendsAWholeGridWhenNothingIsShownAndCutsWhatDoesNotFit) {
    CellGrid const wanted = grid_of(U"abcde");
    // Room for three columns, so d and e are left out.
    EXPECT_EQ(cells_update(nullptr, wanted, {0, 0, 3, 1}, ColourDepth::direct),
              "\x1b[1;1H\x1b[38;2;170;170;170;48;2;0;0;0mabc");
}

TEST(CellWriter, TakesTheNearestColourTheTerminalHas) {
    struct Case {
        std::uint32_t rgb;
        bool background;
        ColourDepth depth;
        std::string parameters;
    };
    // In 256 colours white ends the colour cube, 16 + 36*5 + 6*5 + 5 = 231, and 0x808080 is on the
    // grey ramp, 232 + (128 - 8) / 10 = 244. In 16 colours a background is the foreground's number
    // plus 10.
    Case const cases[] = {
        {0x123456, false, ColourDepth::direct, "38;2;18;52;86"},
        {0x000000, true, ColourDepth::indexed_256, "48;5;16"},
        {0xffffff, false, ColourDepth::indexed_256, "38;5;231"},
        {0x808080, false, ColourDepth::indexed_256, "38;5;244"},
        {0xaaaaaa, false, ColourDepth::indexed_16, "37"},  // light grey
        {0x0000aa, true, ColourDepth::indexed_16, "44"},   // blue
        {0xaa5500, false, ColourDepth::indexed_16, "33"},  // brown, the terminal's dark yellow
        {0xffff55, false, ColourDepth::indexed_16, "93"},  // yellow, bright
        {0x555555, true, ColourDepth::indexed_16, "100"},  // dark grey, bright black
    };
    for (auto const& [rgb, background, depth, parameters] : cases) {
        SCOPED_TRACE(rgb);
        EXPECT_EQ(colour_parameters(rgb, background, depth), parameters);
    }
}

}  // namespace
