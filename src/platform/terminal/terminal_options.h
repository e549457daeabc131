#pragma once
// How the user asked for the program in a terminal, and how starting it there fails.

#include <stdexcept>
#include <string>

// How mode 0x13's picture reaches the terminal: found out from the terminal, or as the user chose.
enum class TerminalGraphics {
    automatic,
    symbols,  // coloured block characters, which every terminal shows
    sixel,
    kitty,
    iterm2,
};

struct TerminalOptions {
    TerminalGraphics graphics = TerminalGraphics::automatic;
    std::string command;  // the command line that started the program, as the user would have typed it
};

struct TerminalUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};
