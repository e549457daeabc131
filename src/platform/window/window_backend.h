#pragma once
// The back-end that shows the program in a window, as a VGA monitor would.

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/backend.h"

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;        // opens the window at scale x (320x240); 0 for the default size
    std::string command;  // the command line that started the program, as the user would have typed it
};

struct WindowUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws WindowUnavailable, saying why, when no window can be opened.
std::unique_ptr<Backend> open_window_backend(WindowOptions const& options);
