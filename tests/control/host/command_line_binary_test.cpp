// The port's own options, through the real binary.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>

#include "support/program_process.h"
#include "support/run_headless.h"

namespace {

// A launch that must be refused. The table below holds bad scripts, bad key files, and options
// that are unknown or do not go together.
struct CommandLineCase {
    std::vector<std::string> arguments;
    int exit_code;
    std::string_view error_names;  // part of the message on standard error; empty for none
};

TEST(CommandLine, RefusesWhatItCannotRunWithCode2AndSaysWhy) {
    CommandLineCase const cases[] = {
        {{"--headless", "--keys", "{Nope}"}, 2, "unknown key {Nope}"},
        {{"--headless", "--keys", "abc{"}, 2, "without \"}\""},
        {{"--frobnicate"}, 2, "--frobnicate"},
        // A script for the window is read, and refused, before a window opens.
        {{"--keys", "x{Nope}"}, 2, "unknown key {Nope}"},
        {{"--headless", "--keys", "a", "--keys-file", "k"}, 2, "excludes"},
        {{"--headless", "--keys-file", "/nonexistent/keys"}, 2, "cannot read the key file"},
        {{"--headless", "--scale", "0"}, 2, "--scale"},
        // Key files that are no scripts: too long to hold, endless, a directory; bytes that are not UTF-8.
        {{"--headless", "--keys-file", "too-long.keys"}, 2, "the key file too-long.keys is 16777217 bytes long"},
        {{"--headless", "--keys-file", "/dev/zero"}, 2, "the key file /dev/zero is more than 16777216 bytes long"},
        {{"--headless", "--keys-file", "."}, 2, "the key file . is a directory"},
        {{"--headless", "--keys", "\xC0\xAF"}, 2, "not valid UTF-8"},
        {{"--headless", "--scale", "2"}, 2, "--scale excludes --headless"},
        {{"--headless", "--fullscreen"}, 2, "--fullscreen excludes --headless"},
    };
    std::filesystem::path const directory = scratch_directory("command-line");
    std::ofstream(directory / "too-long.keys", std::ios::binary) << std::string((16 << 20) + 1, 'a');
    for (auto const& [arguments, exit_code, error_names] : cases) {
        SCOPED_TRACE(arguments.back());
        FinishedRun const run = run_binary(arguments, directory);
        EXPECT_EQ(run.exit_code, exit_code);
        EXPECT_NE(run.standard_error.find(error_names), std::string::npos) << run.standard_error;
        EXPECT_TRUE(run.standard_output.empty()) << run.standard_output;
    }
}

TEST(CommandLine, HelpAndVersionAnswerAndEndWithCode0) {
    std::filesystem::path const directory = scratch_directory("help");
    FinishedRun const help = run_binary({"--help"}, directory);
    EXPECT_EQ(help.exit_code, 0);
    for (std::string_view option : {"--headless", "--keys", "--keys-file", "--trace", "--record", "--screen-dump",
                                    "--fullscreen", "--scale", "--version"}) {
        EXPECT_NE(help.standard_output.find(option), std::string::npos) << option;
    }
    FinishedRun const version = run_binary({"--version"}, directory);
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.standard_output, "zhqapp " ZHQ_VERSION "\n");
}

// The help names each option's argument, lists the window's keys and the exit codes, and reads as one table:
// every description starts in the same column, and no line is wider than a terminal's 80 columns.
TEST(CommandLine, HelpIsOneTableOfOptionsWindowKeysAndExitCodes) {
    FinishedRun const help = run_binary({"--help"}, scratch_directory("help-table"));
    std::string const& text = help.standard_output;
    for (std::string_view row :
         {"--keys SCRIPT ", "--keys-file FILE ", "--trace FILE ", "--record DIR ", "--screen-dump FILE ", "--scale N ",
          "F11, Alt+Enter ", "F12 ", "close button ", "  0 ", "  1 ", "  2 ", "  3 ", "  4 "}) {
        EXPECT_NE(text.find(row), std::string::npos) << row << "in:\n" << text;
    }
    EXPECT_EQ(text.find("Excludes"), std::string::npos) << text;
    std::set<std::size_t> description_columns;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80u) << line;
        if (!line.starts_with("  ")) continue;
        bool const continued = line[2] == ' ';
        std::size_t const after_name = continued ? 0 : line.find("  ", 2);
        ASSERT_NE(after_name, std::string::npos) << "no description: " << line;
        description_columns.insert(line.find_first_not_of(' ', after_name));
    }
    EXPECT_EQ(description_columns.size(), 1u) << text;
}

// With no display, a window cannot open: code 2 and one line, whether SDL_VIDEODRIVER is as the tests found it
// or set empty (an empty one names no driver; it is no licence to draw nowhere).
TEST(CommandLine, WithoutADisplayNoWindowOpensWhateverTheDriverVariableSays) {
    char const* const rows[] = {"DISPLAY=", "SDL_VIDEODRIVER="};
    for (char const* variable : rows) {
        SCOPED_TRACE(variable);
        ProgramStart start{ZHQAPP_BINARY, {}, scratch_directory("no-display"), scratch_directory("no-display-out")};
        start.environment = {"DISPLAY=", "WAYLAND_DISPLAY=", variable};
        SpawnedProgram program(start);
        EXPECT_EQ(program.wait_for_exit(std::chrono::seconds(20)), 2) << "a window opened where none can be seen";
        std::string const error = program.standard_error();
        EXPECT_TRUE(error.starts_with("zhqapp: cannot open a window: ")) << error;
        EXPECT_EQ(error.find("()"), std::string::npos) << "a reason that says nothing: " << error;
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    }
}

TEST(CommandLine, KeysFileHoldsTheSameScriptAsKeys) {
    std::filesystem::path const directory = scratch_directory("keys-file");
    std::ofstream(directory / "keys.txt") << "{Esc}";
    FinishedRun const from_file = run_binary({"--headless", "--keys-file", "keys.txt"}, directory);
    FinishedRun const inline_keys = run_binary({"--headless", "--keys", "{Esc}"}, directory);
    EXPECT_EQ(from_file.exit_code, inline_keys.exit_code);
    EXPECT_EQ(from_file.trace, inline_keys.trace);
    // Guards the comparison above, which two empty traces would pass.
    EXPECT_FALSE(from_file.trace.empty());
}

}  // namespace
