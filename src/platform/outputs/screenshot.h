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

// What a screenshot said, in UTF-8: the window's notice, and the line for standard error.
struct ScreenshotReport {
    std::string notice;  // "Screenshot saved as ~/zhqapp-0001.png", or "No screenshot: " and why
    std::string line;    // "zhqapp: saved ...\n", or "zhqapp: no screenshot: ...\n"
};

// Saves the screen in the current directory and says where, the file named as read from the home folder `home`
// (path_from_home), or why not: a failure (the directory gone, full, write-protected) is said, never thrown, and
// the run goes on.
ScreenshotReport take_screenshot(Machine const& machine, TextBlink blink, std::string_view home);
