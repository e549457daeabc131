#include "platform/window/x_errors.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <filesystem>

namespace {

XErrorHandler g_handler_before = nullptr;
XID g_watched = 0;
bool g_destroyed = false;

int handle_x_error(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    if (g_watched != 0 && error->resourceid == g_watched &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        g_destroyed = true;
    }
    // What SDL still asks of a window that is gone fails in many ways (its graphics contexts, its images).
    if (g_destroyed) return 0;
    return g_handler_before ? g_handler_before(display, error) : 0;
}

}  // namespace

void ignore_messages_to_closed_windows() {
    XErrorHandler const before = XSetErrorHandler(handle_x_error);
    if (before != handle_x_error) g_handler_before = before;
}

// A GPU that the user may draw with has a device node, and an X server that lets its clients draw on the GPU
// directly says so with an extension.
bool gpu_may_draw(SDL_Window* window) {
    bool device = false;
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().starts_with("renderD") && access(entry.path().c_str(), R_OK | W_OK) == 0) {
            device = true;
        }
    }
    bool const nvidia = access("/dev/nvidiactl", R_OK | W_OK) == 0;  // its own driver, without a render node
    if (!device && !nvidia) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        int opcode = 0, event = 0, error_base = 0;
        for (char const* extension : {"DRI3", "DRI2", "NV-GLX"}) {
            if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error_base)) return true;
        }
        return false;  // such as Xvfb, or a remote desktop: OpenGL would run on the CPU
    }
#endif
    return true;
}

void watch_for_destruction(unsigned long window) { g_watched = window; }
void note_window_destroyed() { g_destroyed = true; }
bool window_destroyed() { return g_destroyed; }
