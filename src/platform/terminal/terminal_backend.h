#pragma once
// The back-end that runs the program in the terminal it was started in: the text screen as text, mode 0x13 as
// a picture or as coloured symbols, the keys typed there.

#include <memory>

#include "platform/backend.h"
#include "platform/terminal/terminal_options.h"

// Throws TerminalUnavailable, saying why, when standard input and output are not a terminal.
std::unique_ptr<Backend> open_terminal_backend(TerminalOptions const& options);

// Standard input and output are both a terminal, which the program can run in.
bool started_in_a_terminal();
