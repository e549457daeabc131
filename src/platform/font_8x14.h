#pragma once
#include <array>
#include <cstdint>

#include "platform/pc.h"

using FontBytes = std::array<std::uint8_t, 256 * glyph_bytes>;

// The adapter's 8x14 font: glyph c at bytes 14*c to 14*c + 13, one byte a pixel row, bit 7 leftmost.
// Every code of code page 437 has its glyph; 0x00, the space and 0xFF (the no-break space) are blank.
FontBytes const& font_8x14();
