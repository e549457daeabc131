#include "platform/window/x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

XErrorHandler g_handler_before = nullptr;

int handle_x_error(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return g_handler_before ? g_handler_before(display, error) : 0;
}

}  // namespace

void ignore_messages_to_closed_windows() {
    XErrorHandler const before = XSetErrorHandler(handle_x_error);
    if (before != handle_x_error) g_handler_before = before;
}
