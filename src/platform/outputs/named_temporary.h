#pragma once
// The named temporary file the port has at the moment, if any: known to the signal handler, so that a signal
// that ends the process outright removes it first and leaves no copy of the user's data under a hidden name.

#include <filesystem>

void remember_named_temporary(std::filesystem::path const& path);
void forget_named_temporary();

// Removes the temporary remembered, if any. Safe in a signal handler.
void remove_named_temporary();
