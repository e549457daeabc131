#pragma once
// A grid of character cells as the escape sequences that put it on a terminal: only the cells that differ from
// what the terminal shows are sent, in the colours the terminal can show.

#include <cstdint>
#include <string>
#include <vector>

enum class ColourDepth {
    direct,       // 24-bit colour
    indexed_256,  // the nearest of the 6x6x6 cube and the grey ramp
    indexed_16,   // the nearest of the 16 colours of the PC's text screen, as the terminal's own 16
};

struct Cell {
    char32_t character = U' ';
    std::uint32_t foreground = 0;  // 0xRRGGBB
    std::uint32_t background = 0;
    bool operator==(Cell const&) const = default;
};

struct CellGrid {
    int width = 0;
    int height = 0;
    std::vector<Cell> cells;  // row-major
    Cell const& at(int column, int row) const { return cells[static_cast<std::size_t>(row * width + column)]; }
};

// Where the grid sits on the terminal, and how much of it fits: columns and rows from the terminal's top left.
struct Placement {
    int column = 0;
    int row = 0;
    int visible_width = 0;
    int visible_height = 0;
};

// The sequences that turn `shown` into `wanted` (both of the same size); all of `wanted` when shown is null.
// Leaves the colours set and the cursor wherever the last cell put it.
std::string cells_update(CellGrid const* shown, CellGrid const& wanted, Placement const& placement, ColourDepth depth);

// The sequence that puts the cursor at a column and row counted from the terminal's top left, from 0.
std::string move_to(int column, int row);

// The select-graphic-rendition parameters of a colour: "38;2;R;G;B", "48;5;N", "91", ...
std::string colour_parameters(std::uint32_t rgb, bool background, ColourDepth depth);
