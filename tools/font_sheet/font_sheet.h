#pragma once
// Both fonts as sheets to look at: all 256 glyphs in 16 rows of 16, glyph c in row c / 16, column c % 16, each
// dot a square of `sheet_dot` pixels, the cells framed by lines `sheet_dot` pixels wide. The text screen's
// glyphs are shown 9 dots wide, as the adapter draws them.

#include <cstdint>
#include <vector>

inline constexpr int sheet_dot = 3;  // pixels a side of one dot, and the width of the frame between cells

inline constexpr std::uint8_t sheet_frame = 0;  // the pixels' values: indices into sheet_colours
inline constexpr std::uint8_t sheet_paper = 1;
inline constexpr std::uint8_t sheet_ink = 2;
inline constexpr std::uint32_t sheet_colours[] = {0x606060, 0x0000AA, 0xFFFFFF};  // grey, blue, white

struct FontSheet {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // row-major indices into sheet_colours
};

// The text screen's 8x16 font in 9x16 cells.
FontSheet text_font_sheet();

// The graphics screen's 8x14 font in 8x14 cells.
FontSheet graphics_font_sheet();
