#pragma once
// Text on the graphics screen in the adapter's 8x14 font, on a grid of 40 columns by 13 rows: cell (col, row)
// has its top-left pixel at (8*col, 14*row + 8). Each character cell glows as soon as it is drawn. The caller
// shows the frame.

#include <cstdint>

// The font's 256 glyphs of 14 bytes, fetched once when the graphics start.
extern std::uint8_t const* g_font_glyphs;

// Draws text (ending at its first 0 byte) from cell (col, row). A column beyond 39 continues on the following
// rows, a line feed starts the next row at column 0, and whatever would start below pixel row 186 is dropped.
void draw_text(std::uint8_t* frame, int col, int row, std::uint8_t colour, char const* text);
