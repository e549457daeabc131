// The window back-end of a build made without SDL2: there is no window to open.

#include "platform/window/window_backend.h"

std::unique_ptr<Backend> open_window_backend(WindowOptions const&) {
    throw WindowUnavailable("this build has none; run it with --headless");
}
