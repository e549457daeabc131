#pragma once
// Test harness: whole runs of the program, in this process or as the real binary.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/files.h"

struct FinishedRun {
    int exit_code = -1;
    std::string standard_output;
    std::string standard_error;
    std::string trace;
    std::string screen_dump;
};

class PictureOutput;

// The program in this process on the headless back-end, keys from the script.
FinishedRun run_in_process(std::string_view key_script, PictureOutput* recorder = nullptr);

// The zhqapp binary with these arguments, in this working directory; --trace and --screen-dump are added
// (into a scratch directory) and read back.
FinishedRun run_binary(std::vector<std::string> const& arguments, std::filesystem::path const& working_directory);

// The same with exactly these arguments, nothing added: trace and screen_dump stay empty.
FinishedRun run_binary_as_given(std::vector<std::string> const& arguments,
                                std::filesystem::path const& working_directory);

// Lines of a trace that start with this word.
std::vector<std::string> trace_lines(std::string const& trace, std::string_view first_word);
