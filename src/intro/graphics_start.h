#pragma once
// The switch to graphics and the background texture the plasma is read from.

#include <cstdint>

inline constexpr int texture_side = 256;  // texture entry (i, j) is byte 256*i + j, read as signed

// Mode 0x13, the font for the text renderer, the cool palette, a cleared frame buffer (not shown) and the
// texture built into g_texture. The screen stays black.
void init_graphics();

// Fills the 65536 bytes: entry (i, j) is the low byte of trunc((cos(3i) * j / 100 + sin(i - j)) * 68), angles
// in degrees, in extended precision.
void build_texture(std::uint8_t* texture);
