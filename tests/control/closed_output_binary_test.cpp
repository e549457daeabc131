// Standard output that nobody reads any more, or that was never open, must not stop the program half-way nor
// end up in another file.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

#include "support/run_headless.h"
#include "support/spawned_program.h"

extern char** environ;

namespace {

TEST(ClosedOutput, TheApplicationIsStillWrittenAndTheRunEndsNormally) {
    std::filesystem::path const directory = scratch_directory("closed-output");
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    close(pipe_ends[0]);  // the reader has gone before the banner is printed

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
    std::vector<std::string> arguments = {
        ZHQAPP_BINARY, "--headless", "--keys",
        "xNick{Enter}a{Enter}b{Enter}{Enter}{Enter}{Enter}{Enter}a{Enter}n{Enter}{Enter}k"};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::filesystem::path const previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    pid_t child = 0;
    int const spawned = posix_spawn(&child, ZHQAPP_BINARY, &actions, nullptr, argv.data(), environ);
    std::filesystem::current_path(previous);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_ends[1]);
    ASSERT_EQ(spawned, 0);

    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(directory / "zhq96-AB.app"));
}

// Started with standard output closed, the program must not let its trace take number 1, where the screen text
// goes, nor let the application take number 2, where the messages go.
TEST(ClosedOutput, WithStandardDescriptorsClosedTheTraceHoldsOnlyItsLines) {
    std::vector<int> const cases[] = {{1}, {1, 2}, {0, 1, 2}};
    for (std::vector<int> const& closed : cases) {
        SCOPED_TRACE(closed.size());
        std::filesystem::path const directory = scratch_directory("closed-descriptors");
        SpawnedProgram program({"--headless", "--keys",
                                "xNick{Enter}a{Enter}b{Enter}{Enter}{Enter}{Enter}{Enter}a{Enter}n{Enter}{Enter}k",
                                "--trace", "trace"},
                               directory, closed);
        ASSERT_TRUE(program.started());
        EXPECT_EQ(program.wait_for_exit(std::chrono::seconds(30)), 0);
        EXPECT_EQ(read_file(directory / "zhq96-AB.app").substr(0, 15), "ZHQ Applicant\r\n");
        std::istringstream trace(read_file(directory / "trace"));
        int lines = 0;
        for (std::string line; std::getline(trace, line); ++lines) {
            std::string const event = line.substr(0, line.find(' '));
            ASSERT_TRUE(event == "mode" || event == "dac" || event == "retrace" || event == "show" || event == "key" ||
                        event == "print" || event == "ask" || event == "field" || event == "exit")
                << "line " << lines + 1 << ": " << line;
        }
        EXPECT_GT(lines, 1000);
    }
}

}  // namespace
