#include "platform/window/x_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "platform/outputs/standard_streams.h"
#include "platform/window/x_errors.h"

namespace {

bool g_display_lost = false;
Display* g_window_display = nullptr;  // the connection the window lives on, once it is open

// Xlib calls these when a connection to the server is lost. The first would have said so and ended the
// program; the second, which Xlib lets return, leaves the connection dead, every later call on it failing at
// once. The run then ends as the close button ends it, its outputs finished. A connection lost before the
// window is open (or one of SDL's own besides) still ends the program, as Xlib does, saying so.
int connection_lost(Display* display) {
    if (!display || display == g_window_display) return 0;
    standard_error() << "zhqapp: the connection to the X server " << XDisplayString(display) << " was lost\n";
    return 0;
}
void carry_on_without_display(Display*, void*) { g_display_lost = true; }

Display* display_of(void* display) { return static_cast<Display*>(display); }

}  // namespace

void XWindowWatch::prepare_for_video() {
    ignore_messages_to_closed_windows();
    XSetIOErrorHandler(connection_lost);
}

XWindowWatch::XWindowWatch(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* const display = info.info.x11.display;
    m_display = display;
    m_id = info.info.x11.window;
    g_window_display = display;
    XSetIOErrorExitHandler(display, carry_on_without_display, nullptr);
    expect_errors_about(m_id);
    // For the X server's word that the window was destroyed, or is wholly covered by other windows.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, m_id, &attributes)) {
        XSelectInput(display, m_id, attributes.your_event_mask | VisibilityChangeMask);
    }
}

void XWindowWatch::take_system_event(SDL_SysWMmsg const& message) {
    if (message.subsystem != SDL_SYSWM_X11) return;
    XEvent const& event = message.msg.x11.event;
    if (event.type == DestroyNotify && event.xdestroywindow.window == m_id) note_window_gone();
    if (event.type == VisibilityNotify && event.xvisibility.window == m_id) {
        m_covered = event.xvisibility.state == VisibilityFullyObscured;
    }
}

bool XWindowWatch::covered() const { return m_covered; }
bool XWindowWatch::destroyed() const { return window_gone() || g_display_lost; }
bool XWindowWatch::display_lost() const { return g_display_lost; }

// SDL hides a window before destroying it: it asks the server whether the window is mapped, withdraws it, and
// waits for the server's word that it was unmapped. A window that another client destroyed sends no such word,
// and the question about it fails, leaving SDL's answer to chance: it may wait for good. An unmap queued for
// the window ends that wait; where the window still lives, SDL destroys it right after all the same.
void XWindowWatch::before_destruction() {
    if (!m_display || g_display_lost) return;
    XEvent unmapped{};
    unmapped.xunmap.type = UnmapNotify;
    unmapped.xunmap.display = display_of(m_display);
    unmapped.xunmap.event = m_id;
    unmapped.xunmap.window = m_id;
    XPutBackEvent(display_of(m_display), &unmapped);
}
