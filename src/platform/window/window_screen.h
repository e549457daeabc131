#pragma once
// The window and what it shows: the monitor's picture at 4:3, letterboxed, sharp pixels of even size.

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/display/vga_display.h"
#include "platform/machine_state.h"
#include "platform/window/window_backend.h"
#include "platform/window/window_painter.h"

class WindowScreen {
public:
    // Opens the window; throws WindowUnavailable when there is no display or SDL cannot open one.
    WindowScreen(WindowOptions const& options, char const* title);
    ~WindowScreen();
    WindowScreen(WindowScreen const&) = delete;
    WindowScreen& operator=(WindowScreen const&) = delete;

    // `window_lost` when the window's contents may be gone: resized, uncovered, its textures lost.
    void show(Machine const& machine, TextBlink blink, bool window_lost);
    void toggle_fullscreen();
    void set_title(std::string const& title);  // UTF-8
    void forget_textures();  // after the renderer lost them; they are made again at the next show

private:
    SDL_Window* m_window = nullptr;
    std::unique_ptr<WindowPainter> m_painter;
    bool m_fullscreen = false;
    IndexedPicture m_picture;
};
