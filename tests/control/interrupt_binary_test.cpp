// SIGINT and SIGTERM reach the program as a request to close, answered at its next call to the machine.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/run_headless.h"

extern char** environ;

namespace {

struct Interrupted {
    int exit_code = -1;
    std::string standard_output;
};

// Starts a headless run whose intro would go on for hours, lets it animate, then sends the signal.
Interrupted interrupt_intro(int signal_number, std::filesystem::path const& directory) {
    std::string const out = (directory / "out").string();
    std::vector<std::string> arguments = {ZHQAPP_BINARY, "--headless", "--keys", "{wait 1000000000}x"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    std::filesystem::path const previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    int const spawned = posix_spawn(&child, ZHQAPP_BINARY, &actions, nullptr, argv.data(), environ);
    std::filesystem::current_path(previous);
    posix_spawn_file_actions_destroy(&actions);
    Interrupted result;
    if (spawned != 0) return result;

    // Wait until the intro is under way (the banner and the fade are printed and done first).
    for (int i = 0; i < 100 && read_file(out).find("qUrEX") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(child, signal_number);
    int status = 0;
    waitpid(child, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.standard_output = read_file(out);
    return result;
}

TEST(Interrupt, DuringTheIntroCancelsTheApplicationLikeEsc) {
    for (int signal_number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal_number);
        std::filesystem::path const directory = scratch_directory("interrupt");
        Interrupted const run = interrupt_intro(signal_number, directory);
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_TRUE(run.standard_output.ends_with("\nWhat, no app??\r\n")) << run.standard_output;
        std::vector<std::string> left_behind;
        for (auto const& entry : std::filesystem::directory_iterator(directory)) {
            left_behind.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(left_behind, std::vector<std::string>{"out"});  // no application file
    }
}

}  // namespace
