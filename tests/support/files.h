#pragma once
// The files tests read back and the scratch directories they work in.

#include <filesystem>
#include <string>

// The whole file as bytes; empty when it cannot be read.
std::string read_file(std::filesystem::path const& path);

// A fresh empty directory for one test, removed by the next call with the same name and, with all the others,
// when the test program ends.
std::filesystem::path scratch_directory(std::string const& name);
