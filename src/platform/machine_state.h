#pragma once
// The emulated PC's state: video mode, the VGA's DAC, picture and text memory, the cursor and the key buffer.
// Display code reads it; only the machine writes it.

#include <array>
#include <cstdint>

#include "platform/key_buffer.h"
#include "platform/pc.h"

struct DacEntry {
    std::uint8_t red = 0, green = 0, blue = 0;  // 6-bit components: the VGA's DAC keeps only 6 bits
    bool operator==(DacEntry const&) const = default;
};

using Dac = std::array<DacEntry, 256>;

// A 6-bit DAC component as the 8-bit colour value a monitor picture uses: 0 stays 0, 63 becomes 255.
constexpr std::uint8_t widen_dac_component(std::uint8_t component) {
    return static_cast<std::uint8_t>((component * 255 + 31) / 63);
}

struct Machine {
    std::uint8_t mode = text_mode;
    Dac dac{};
    std::array<std::uint8_t, picture_bytes> picture{};
    std::array<std::uint8_t, text_screen_bytes> text{};
    std::uint16_t cursor = 0;  // row << 8 | column
    KeyBuffer keys;
};
