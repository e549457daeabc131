#pragma once
// The window as the desktop's window system sees it. On X (x_window_posix.cpp) the server says when the
// window is wholly covered by other windows and when another client destroyed it, and the connection to the
// server may be lost (the server ended, or a client such as xkill cut it): both are a close, as the close
// button's. On Windows (x_window_windows.cpp) a window another program closes arrives as SDL's own close event,
// and none of the rest arises.

#include <SDL.h>

class XWindowWatch {
public:
    // Before SDL's video starts, so that the handlers SDL installs pass on to the watch's.
    static void prepare_for_video();

    explicit XWindowWatch(SDL_Window* window);  // once the window is open
    void take_system_event(SDL_SysWMmsg const& message);

    bool covered() const;       // wholly, by other windows
    bool destroyed() const;     // by another client, or lost with the connection to its display
    bool display_lost() const;  // from then on nothing may be asked of the window or its display

    void before_destruction();  // readies the window for SDL_DestroyWindow, unless its display is lost

private:
    void* m_display = nullptr;  // its X connection, on X
    unsigned long m_id = 0;     // its X id
    bool m_covered = false;
};
