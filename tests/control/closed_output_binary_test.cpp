// Standard output that nobody reads any more must not stop the program half-way.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/run_headless.h"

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

}  // namespace
