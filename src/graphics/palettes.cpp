/*
 * Loads colour ramps straight into the DAC, deriving all three levels of an entry from one index
 * by integer division.
 */
#include "graphics/palettes.h"

#include <cstdint>

#include "platform/pc.h"

void set_cool_palette() {
    for (int entry = 0; entry < 256; ++entry) {
        // The upper half mirrors the lower: entry 200 gives i = 55, hence levels (13, 6, 27).
        int const i = entry < 128 ? entry : 255 - entry;
        set_dac_entry(static_cast<std::uint8_t>(entry), static_cast<std::uint8_t>(i / 4),
                      static_cast<std::uint8_t>(i / 8), static_cast<std::uint8_t>(i / 2));
    }
}

void set_warm_palette() {
    for (int i = 0; i < 128; ++i) {
        set_dac_entry(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 2), static_cast<std::uint8_t>(i / 4),
                      static_cast<std::uint8_t>(i / 8));
    }
}
