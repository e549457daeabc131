#pragma once
// The two palettes the program draws with.

#include <cstdint>

// All 256 entries: a violet-blue ramp from black at 0 up to (31, 15, 63) at 127 and 128 and back to black at
// 255, so that a signed pixel value -v looks like v - 1. Used by the intro.
void set_cool_palette();

// Entries 0 to 127 only: an orange ramp up to (63, 31, 15) at 127; 128 to 255 keep what they held. Used by the
// form.
void set_warm_palette();

// The form's colours.
inline constexpr std::uint8_t highlight_colour = 127;
inline constexpr std::uint8_t prompt_colour = 110;
inline constexpr std::uint8_t field_colour = 90;
