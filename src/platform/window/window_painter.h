#pragma once
// How the window's picture reaches the screen: one painter per window, picked when it opens.

#include <string_view>

#include "platform/display/vga_display.h"

class WindowPainter {
public:
    virtual ~WindowPainter() = default;
    // Shows the picture through the palette, 4:3 and letterboxed, with the window's notice over it (none when
    // empty), and presents the window. `window_lost` when the window's contents may be gone (resized,
    // uncovered), so that all of it is drawn again.
    virtual void paint(IndexedPicture const& picture, RgbPalette const& palette, bool window_lost,
                       std::string_view notice) = 0;
    virtual void forget_textures() {}  // after the renderer lost them; they are made again at the next paint
    // Whether a paint waits for the display's refresh while the one before has not been shown yet.
    virtual bool in_step_with_display() const { return false; }
};
