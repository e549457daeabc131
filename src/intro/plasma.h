#pragma once
// The intro's three plasma panels: a 74x80 window of the texture, sliding with the frame counter, plus a
// cosine wave travelling along the diagonals. The same pattern goes into the left panel (x 7-86, y 18-91), the
// right panel (x 225-304, y 18-91) and, its top 37 rows in 2x2 blocks, the bottom panel (x 76-235, y 124-197).

#include <cstdint>

#include "intro/extended.h"

inline constexpr int plasma_rows = 74;
inline constexpr int plasma_columns = 80;

// Where frame a reads the texture: columns from l, rows from h.
struct PlasmaOffsets {
    int l = 0;  // 23 to 136
    int h = 0;  // 0 to 180
    bool operator==(PlasmaOffsets const&) const = default;
};

// The wave term cos(d) * 80 of the diagonals at angle d (degrees), in the extended format.
Extended wave_term(std::int16_t degrees);

// l = trunc((sin a + 2 - cos a) * 40), h = trunc((sin a + 1) * 90), a in degrees.
PlasmaOffsets plasma_offsets(std::int16_t a);

// Draws frame a of the three panels: pattern (i, j) is the low byte of trunc(cos(5a + i - j) * 80 + t), where
// t is the signed texture entry (i + h, j + l) and the angle wraps as a 16-bit value.
void draw_plasma_frame(std::uint8_t* frame, std::uint8_t const* texture, std::int16_t a);
