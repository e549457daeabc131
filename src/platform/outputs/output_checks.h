#pragma once
// What every output file of the port checks and says the same way.

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/outputs/write_loop.h"
#include "platform/picture_output.h"

// A write loop that gave up because the user asked to close (EINTR) ends the output as interrupted, which
// lets the run end as asked; any other error is a failure of the output.
[[noreturn]] inline void fail_output(std::string const& start, int error) {
    if (error == EINTR) throw OutputInterrupted(start + std::string(interrupted_reason));
    throw OutputFailure(start + std::strerror(error));
}

// The longest name a directory entry may have on the file systems the port meets. A longer one is refused
// here, with the system's own reason, so that no layer below can cut it short and write another file.
inline constexpr std::size_t longest_entry_name = 255;

inline bool has_too_long_a_name(std::filesystem::path const& path) {
    for (auto const& part : path) {
        if (part.native().size() > longest_entry_name) return true;
    }
    return false;
}
