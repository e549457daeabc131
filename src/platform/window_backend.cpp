/*
 * Refuses every request for a window by throwing WindowUnavailable, whatever the options.
 */
#include "platform/window_backend.h"

std::unique_ptr<Backend> open_window_backend(WindowOptions const&) {
    throw WindowUnavailable("this build has no window back-end yet; run with --headless");
}
