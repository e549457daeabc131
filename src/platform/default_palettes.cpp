#include "platform/default_palettes.h"

#include <array>

namespace {

// Entry bits are rgbRGB: the lower-case bits add a third of full intensity, the upper-case two thirds.
Dac ega_palette() {
    Dac dac{};
    for (int i = 0; i < 64; ++i) {
        auto level = [i](int high_bit, int low_bit) {
            return static_cast<std::uint8_t>(((i >> high_bit) & 1) * 42 + ((i >> low_bit) & 1) * 21);
        };
        dac[i] = {level(2, 5), level(1, 4), level(0, 3)};
    }
    return dac;
}

// The 256-colour palette: 16 EGA colours, 16 greys, then nine 24-step hue wheels (three intensities, each
// at three saturations), then 8 blacks.
Dac vga_256_palette() {
    Dac dac{};
    constexpr std::array<std::uint8_t, 16> ega16 = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    Dac const ega = ega_palette();
    for (int i = 0; i < 16; ++i) dac[i] = ega[ega16[i]];
    constexpr std::array<std::uint8_t, 16> greys = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (int i = 0; i < 16; ++i) dac[16 + i] = {greys[i], greys[i], greys[i]};

    constexpr std::uint8_t levels[9][5] = {
        {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}, {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28},
        {20, 22, 24, 26, 28}, {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
    };
    // Steps of the wheel as level indices (red, green, blue): blue, magenta, red, yellow, green, cyan.
    constexpr std::uint8_t wheel[24][3] = {
        {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
        {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
        {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
    };
    for (int block = 0; block < 9; ++block) {
        for (int step = 0; step < 24; ++step) {
            auto const* l = levels[block];
            dac[32 + 24 * block + step] = {l[wheel[step][0]], l[wheel[step][1]], l[wheel[step][2]]};
        }
    }
    return dac;
}

}  // namespace

Dac default_palette(std::uint8_t mode) { return mode == graphics_mode ? vga_256_palette() : ega_palette(); }
