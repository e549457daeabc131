#pragma once
// The smoothing rule and the drawing of a character cell written out plainly, pixel by pixel, for tests to build
// the pictures they expect. Nothing here calls the program's own smoothing or text code.

#include <cstdint>
#include <string_view>

namespace reference {

inline constexpr int width = 320;

// The pixel at this offset becomes the sum of its eight neighbours (by linear offset, read as signed bytes)
// divided by 8, rounded towards minus infinity. Its own value is not used.
inline void smooth_pixel(std::uint8_t* frame, int offset) {
    int sum = 0;
    for (int delta : {-321, -320, -319, -1, 1, 319, 320, 321}) sum += static_cast<std::int8_t>(frame[offset + delta]);
    int const quotient = sum >= 0 ? sum / 8 : -((-sum + 7) / 8);
    frame[offset] = static_cast<std::uint8_t>(quotient);
}

// One melt pass over pixels (x0..x1, y0..y1), in raster order, leaving pixels that are 0 alone.
inline void melt_pass(std::uint8_t* frame, int x0, int x1, int y0, int y1) {
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (frame[width * y + x] != 0) smooth_pixel(frame, width * y + x);
        }
    }
}

inline void melt(std::uint8_t* frame, int count, int x0, int x1, int y0, int y1) {
    for (int pass = 0; pass < count; ++pass) melt_pass(frame, x0, x1, y0, y1);
}

// The glow of the cell whose top-left pixel is (x, y): rows y to y + 13, columns x - 1 (x when x is 0) to
// x + 7, every pixel, in raster order.
inline void glow_cell(std::uint8_t* frame, int x, int y) {
    for (int row = y; row < y + 14; ++row) {
        for (int column = x == 0 ? 0 : x - 1; column <= x + 7; ++column) smooth_pixel(frame, width * row + column);
    }
}

// The 14-byte glyph (bit 7 leftmost) overwrites the whole 8x14 cell at (x, y), in the colour or 0; then the
// cell glows.
inline void draw_cell(std::uint8_t* frame, std::uint8_t const* glyph, int x, int y, std::uint8_t colour) {
    for (int r = 0; r < 14; ++r) {
        for (int k = 0; k < 8; ++k) frame[width * (y + r) + x + k] = (glyph[r] & (0x80 >> k)) ? colour : 0;
    }
    glow_cell(frame, x, y);
}

// Text without line feeds, one cell after the other from text cell (col, row), column 40 going on at column 0
// of the next row. glyphs: 256 glyphs of 14 bytes. The text must stay on the grid.
inline void draw_cells(std::uint8_t* frame, std::uint8_t const* glyphs, int col, int row, std::uint8_t colour,
                       std::string_view text) {
    for (char const c : text) {
        draw_cell(frame, glyphs + 14 * static_cast<std::uint8_t>(c), 8 * (col % 40), 14 * (row + col / 40) + 8, colour);
        ++col;
    }
}

}  // namespace reference
