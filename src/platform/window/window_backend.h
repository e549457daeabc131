#pragma once
// The back-end that shows the program in a window, as a VGA monitor would.

#include <memory>

#include "platform/backend.h"
#include "platform/window/window_options.h"

// Throws WindowUnavailable, saying why, when no window can be opened.
std::unique_ptr<Backend> open_window_backend(WindowOptions const& options);
