#pragma once
#include <cstdint>

#include "platform/machine_state.h"

// The palette the VGA BIOS loads with a mode set: the 64 EGA colours for text mode (light grey at entry 7),
// the standard 256-colour palette for mode 0x13.
Dac default_palette(std::uint8_t mode);
