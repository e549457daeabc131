#pragma once
// An indexed picture as a sixel image: each DAC entry it uses as one colour register, so that every pixel comes
// out as the colour it is (to the percent that sixel colours carry), where a quantising encoder would merge
// the close colours of a plasma.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/vga_display.h"

// The whole sequence, from the device control string's start to its end.
std::string sixel_image(std::vector<std::uint8_t> const& indices, int width, int height, RgbPalette const& palette);
