#pragma once
// Key scripts read from a file, a pipe or a device, bounded by the longest script a run may have.

#include <optional>
#include <string>

// The whole content of the key file, or nothing if the user asked to close while it was awaited (a pipe whose
// writer has not written yet). Throws KeyScriptError for a file that cannot be read, a directory, and a
// script longer than longest_key_script.
std::optional<std::string> read_key_file(std::string const& path);
