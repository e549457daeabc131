#pragma once
// Text split into its lines, for traces, screen dumps and program output. Needs nothing of the program, so
// that the window tests can use it too.

#include <sstream>
#include <string>
#include <vector>

// The lines of a text ended by line feeds (a last line without one counts too), without their line feeds.
inline std::vector<std::string> lines_of(std::string const& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
