#include "platform/window/gpu_check.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <filesystem>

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
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        int opcode = 0, event = 0, error_base = 0;
        for (char const* extension : {"DRI3", "DRI2", "NV-GLX"}) {
            if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error_base)) return true;
        }
        return false;  // such as Xvfb, or a remote desktop: OpenGL would run on the CPU
    }
    return true;
}
