// The port's own options, through the real binary.

#include <gtest/gtest.h>

#include <fstream>

#include "support/run_headless.h"

namespace {

// One refused launch: the arguments, the exit code, and the words that must turn up somewhere in
// the message on standard error.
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
        {{"--keys", "x"}, 2, "go with --headless"},
        {{"--headless", "--keys", "a", "--keys-file", "k"}, 2, "excludes"},
        {{"--headless", "--keys-file", "/nonexistent/keys"}, 2, "cannot read the key file"},
        {{"--headless", "--scale", "0"}, 2, "--scale"},
        // Key files that are no scripts: too long to hold, endless, a directory; bytes that are not UTF-8.
        {{"--headless", "--keys-file", "too-long.keys"}, 2, "the key file too-long.keys is 16777217 bytes long"},
        {{"--headless", "--keys-file", "/dev/zero"}, 2, "the key file /dev/zero is more than 16777216 bytes long"},
        {{"--headless", "--keys-file", "."}, 2, "the key file . is a directory"},
        {{"--headless", "--keys", "\xC0\xAF"}, 2, "not valid UTF-8"},
    };
    // Each run has this as its working directory, so the relative names in the table,
    // too-long.keys and ".", are resolved here.
    std::filesystem::path const directory = scratch_directory("command-line");
    // One byte over the limit: 16 << 20 is 16777216, plus 1 is 16777217, the length the table
    // expects in the message. The stream is a temporary and closes at the end of the statement, so
    // the file is complete before the first run.
    std::ofstream(directory / "too-long.keys", std::ios::binary) << std::string((16 << 20) + 1, 'a');
    for (auto const& [arguments, exit_code, error_names] : cases) {
        SCOPED_TRACE(arguments.back());
        FinishedRun const run = run_binary(arguments, directory);
        EXPECT_EQ(run.exit_code, exit_code);
        EXPECT_NE(run.standard_error.find(error_names), std::string::npos) << run.standard_error;
        // A refusal comes before any screen text, so even the banner would be a failure here.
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
    // Compared whole, so an extra line or a missing line end fails too.
    EXPECT_EQ(version.standard_output, "zhqapp 1.0\n");
}

TEST(CommandLine, KeysFileHoldsTheSameScriptAsKeys) {
    std::filesystem::path const directory = scratch_directory("keys-file");
    std::ofstream(directory / "keys.txt") << "{Esc}";
    FinishedRun const from_file = run_binary({"--headless", "--keys-file", "keys.txt"}, directory);
    FinishedRun const inline_keys = run_binary({"--headless", "--keys", "{Esc}"}, directory);
    // The two runs are compared with each other, not with fixed values, so the test holds whatever
    // the script {Esc} leads to.
    EXPECT_EQ(from_file.exit_code, inline_keys.exit_code);
    EXPECT_EQ(from_file.trace, inline_keys.trace);
    // Two empty traces would be equal as well; this makes sure that the comparison above had
    // something to compare.
    EXPECT_FALSE(from_file.trace.empty());
}

}  // namespace
