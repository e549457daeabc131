#pragma once
// What a terminal can show, from what it says of itself: its colours (COLORTERM, TERM), and how it takes a
// picture (the user's choice, else its answer to the device-attributes query and the variables a terminal
// with a picture protocol of its own sets).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/cell_writer.h"
#include "platform/terminal/terminal_options.h"

struct TerminalLooks {
    ColourDepth depth = ColourDepth::indexed_16;
    TerminalGraphics graphics = TerminalGraphics::symbols;
    bool block_symbols_only = false;  // a console font with the half blocks alone (the Linux console)
    bool operator==(TerminalLooks const&) const = default;
};

// A variable of the environment, if set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view)>;

TerminalLooks terminal_looks(EnvironmentLookup const& environment, std::string_view device_attributes,
                             TerminalGraphics asked);

// The query for the primary device attributes, and its answer ("\x1b[?62;4;22c") taken out of the bytes come
// so far; nothing until it is whole.
inline constexpr std::string_view device_attributes_query = "\x1b[c";
std::string take_device_attributes(std::string& bytes);
