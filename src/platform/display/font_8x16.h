#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t glyph_bytes_16 = 16;  // one 8x16 glyph: 16 rows, bit 7 leftmost

using FontBytes16 = std::array<std::uint8_t, 256 * glyph_bytes_16>;

// The text screen's 8x16 font: glyph c at bytes 16*c to 16*c + 15, one byte a pixel row, bit 7 leftmost.
// Capitals stand on rows 2-11, descenders reach row 14; accents over capitals on rows 0-1. Every code of code
// page 437 has its glyph; 0x00, the space and 0xFF (the no-break space) are blank.
FontBytes16 const& font_8x16();
