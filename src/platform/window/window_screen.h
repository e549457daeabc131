#pragma once
// The window and what it shows: the monitor's picture at 4:3, letterboxed, sharp pixels of even size.

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/refresh_pacer.h"
#include "platform/display/vga_display.h"
#include "platform/machine_state.h"
#include "platform/window/window_options.h"
#include "platform/window/window_painter.h"
#include "platform/window/x_window.h"

class WindowScreen {
public:
    // Opens the window; throws WindowUnavailable when there is no display or SDL cannot open one.
    WindowScreen(WindowOptions const& options, char const* title);
    ~WindowScreen();
    WindowScreen(WindowScreen const&) = delete;
    WindowScreen& operator=(WindowScreen const&) = delete;

    // Shows the machine's picture with the window's notice over it (none when empty): at once, or, where the
    // window presents in step with the display's refresh, at its next turn (present_due). `window_lost` when
    // the window's contents may be gone: resized, uncovered, its textures lost.
    void show(Machine const& machine, TextBlink blink, bool window_lost, std::string_view notice);
    void present_due();  // presents a picture that waited for its turn, once the turn has come
    std::optional<std::chrono::steady_clock::time_point> next_present() const;  // nothing when none waits

    bool seen() const;  // not while minimised, hidden, or wholly covered by other windows
    // Whether another client destroyed the window, or its display was lost; an event of the window system's own
    // may say so.
    bool destroyed() const;
    void take_system_event(SDL_SysWMmsg const& message);
    void note_display_refresh();               // the window may have moved to a display of another refresh rate
    void toggle_fullscreen();                  // the pointer hidden in full screen, shown in a window
    void show_pointer(bool shown);             // over the window
    void set_title(std::string const& title);  // UTF-8
    void forget_textures();                    // after the renderer lost them; they are made again at the next show

private:
    static std::int64_t now_ns();
    int fit_with_frame(int scale);  // the scale the window keeps
    void paint();

    SDL_Window* m_window = nullptr;
    std::optional<XWindowWatch> m_system;  // once the window is open
    std::unique_ptr<WindowPainter> m_painter;
    bool m_fullscreen = false;
    IndexedPicture m_picture;  // the picture last shown, and its palette
    RgbPalette m_palette{};
    std::string m_notice;
    bool m_waiting = false;      // for its turn to be presented
    bool m_window_lost = false;  // since the last present
    RefreshPacer m_pacer{1'000'000'000 / 60};
};
