// The terminal back-end of a build made without it.

#include "platform/terminal/terminal_backend.h"

std::unique_ptr<Backend> open_terminal_backend(TerminalOptions const&) {
    throw TerminalUnavailable("this build has no terminal back-end; run it with --headless");
}

bool started_in_a_terminal() { return false; }
