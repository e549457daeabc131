#pragma once
// The window and what it shows: the monitor's picture at 4:3, letterboxed, sharp pixels of even size.

#include <SDL.h>

#include "platform/machine.h"
#include "platform/vga_display.h"
#include "platform/window_backend.h"

class WindowScreen {
public:
    // Opens the window; throws WindowUnavailable when there is no display or SDL cannot open one.
    explicit WindowScreen(WindowOptions const& options);
    ~WindowScreen();
    WindowScreen(WindowScreen const&) = delete;
    WindowScreen& operator=(WindowScreen const&) = delete;

    void show(Machine const& machine, TextBlink blink);
    void toggle_fullscreen();
    void forget_textures();  // after the renderer lost them; they are made again at the next show

private:
    void draw_picture();
    void fill_picture_texture(Dac const& dac);

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_picture_texture = nullptr;    // the picture at its own size, shown with sharp pixels
    SDL_Texture* m_prescaled_texture = nullptr;  // it enlarged by whole factors, smoothly scaled to the window
    int m_picture_width = 0, m_picture_height = 0;
    int m_prescaled_width = 0, m_prescaled_height = 0;
    int m_largest_texture_width = 0, m_largest_texture_height = 0;
    bool m_fullscreen = false;
    IndexedPicture m_picture;
};
