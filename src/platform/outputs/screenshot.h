#pragma once
// Pictures of the screen as the window shows it: 4:3, scaled as the window scales it, with the palette applied.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/display/vga_display.h"
#include "platform/machine_state.h"

// Saves the screen as the first free zhqapp-NNNN.png (0001 to 9999) in this directory and returns its path: an
// RGB picture of mode 0x13 at 1280x960, of text mode at 1440x1080, so that a viewer shows it as the window did
// (the exact 320x200 frames are what --record writes). Throws OutputFailure on failure.
std::filesystem::path save_screenshot(Machine const& machine, TextBlink blink, std::filesystem::path const& directory);

// A saved file's (or a folder's) name as the user reads it: under the home folder `home` (empty when unknown, or /) as
// ~/..., else the whole path; UTF-8 however the path is encoded.
std::string name_as_read(std::filesystem::path const& file, std::string_view home);
