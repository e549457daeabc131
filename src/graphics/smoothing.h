#pragma once
// One smoothing rule behind the text's glow and every melt: a pixel becomes the mean of its eight neighbours,
// read as signed bytes, rounded towards minus infinity. Done in place in raster order, so the neighbours above
// and to the left already hold their new values; that is part of the look.

#include <cstdint>

// Smooths the pixel at this offset; all eight neighbours must lie in the picture (321 <= offset <= 63678).
void smooth_pixel(std::uint8_t* frame, int offset);

// count passes over the pixels (x0..x1, y0..y1 inclusive) that are not 0, each pass shown on its own retrace.
// Zero pixels stay zero, so shapes erode from their edges.
void melt_region(std::uint8_t* frame, int count, int x0, int x1, int y0, int y1);

// The glow after a character is drawn in the cell whose top-left pixel is (x, y): every pixel of rows y to
// y + 13 and columns x - 1 to x + 7 (0 to 7 when x is 0) smoothed, zero or not. Nothing is shown.
void glow_cell(std::uint8_t* frame, int x, int y);
