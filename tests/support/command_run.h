#pragma once
// A program started through the shell, as a user would start it: in a working directory, with nothing on its
// standard input and its two outputs kept in files.

#include <filesystem>
#include <string>
#include <vector>

struct CommandOutcome {
    int exit_code = -1;  // -1 when it did not exit by itself
    std::string standard_output;
    std::string standard_error;
};

// `program` with these arguments in `working_directory`; its outputs pass through files in `scratch`.
CommandOutcome run_command(std::filesystem::path const& program, std::vector<std::string> const& arguments,
                           std::filesystem::path const& working_directory, std::filesystem::path const& scratch);

std::string read_file(std::filesystem::path const& path);
