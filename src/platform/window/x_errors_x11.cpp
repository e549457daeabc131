#include "platform/window/x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

XErrorHandler g_handler_before = nullptr;
XID g_watched = 0;
bool g_gone = false;

int handle_x_error(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    if (g_watched != 0 && error->resourceid == g_watched &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        g_gone = true;
    }
    // What SDL still asks of a window that is gone fails in many ways (its graphics contexts, its images).
    if (g_gone) return 0;
    return g_handler_before ? g_handler_before(display, error) : 0;
}

}  // namespace

void ignore_messages_to_closed_windows() {
    XErrorHandler const before = XSetErrorHandler(handle_x_error);
    if (before != handle_x_error) g_handler_before = before;
}

void expect_errors_about(unsigned long window) { g_watched = window; }
void note_window_gone() { g_gone = true; }
bool window_gone() { return g_gone; }
