#pragma once
// Pictures of the screen as the monitor shows it, saved at their own size with the palette applied.

#include <filesystem>

#include "platform/display/vga_display.h"
#include "platform/machine_state.h"

// Saves the screen as the first free zhqapp-NNNN.png (0001 to 9999) in this directory and returns its path:
// mode 0x13 as a 320x200 indexed PNG, text mode as a 720x400 RGB PNG. Throws OutputFailure on failure.
std::filesystem::path save_screenshot(Machine const& machine, TextBlink blink, std::filesystem::path const& directory);
