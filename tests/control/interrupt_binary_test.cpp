// SIGINT and SIGTERM reach the program as a request to close, answered at its next call to the machine.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "support/run_headless.h"
#include "support/test_helpers.h"
#include "support/text_lines.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Long enough for any machine to reach the intro; a run that does not is a failure, not a reason to wait on.
constexpr auto intro_deadline = 60s;

struct Interrupted {
    int exit_code = -1;
    std::string standard_output;
    std::string trace;
};

bool shows_a_frame(std::string const& trace) {
    return trace.starts_with("show\n") || trace.find("\nshow\n") != std::string::npos;
}

// Starts a headless run whose intro would go on for hours, waits until its trace shows the first plasma frame,
// then sends the signal. Nothing, and a failure, if the run does not get that far.
std::optional<Interrupted> interrupt_intro(int signal_number, std::filesystem::path const& directory) {
    std::string const out = (directory / "out").string();
    std::filesystem::path const trace = directory / "trace";
    std::vector<std::string> arguments = {ZHQAPP_BINARY, "--headless", "--keys", "{wait 1000000000}x",
                                          "--trace", trace.string()};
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
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << ZHQAPP_BINARY;
        return std::nullopt;
    }

    // The trace reaches its file in blocks, so the first "show" appears some frames into the intro.
    int status = 0;
    bool ended_early = false;
    auto const deadline = std::chrono::steady_clock::now() + intro_deadline;
    while (!shows_a_frame(read_file(trace))) {
        ended_early = waitpid(child, &status, WNOHANG) == child;
        if (ended_early || std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(1ms);  // a poll, not a guess at how long the start takes
    }
    if (ended_early || !shows_a_frame(read_file(trace))) {
        if (!ended_early) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        ADD_FAILURE() << (ended_early ? "the run ended before its intro showed a frame"
                                      : "no frame shown within the deadline");
        return std::nullopt;
    }

    kill(child, signal_number);
    waitpid(child, &status, 0);
    Interrupted result;
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.standard_output = read_file(out);
    result.trace = read_file(trace);
    return result;
}

TEST(Interrupt, DuringTheIntroCancelsTheApplicationLikeEsc) {
    for (int signal_number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal_number);
        std::filesystem::path const directory = scratch_directory("interrupt");
        std::optional<Interrupted> const interrupted = interrupt_intro(signal_number, directory);
        ASSERT_TRUE(interrupted.has_value());
        Interrupted const& run = *interrupted;
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_TRUE(run.standard_output.ends_with("\nWhat, no app??\r\n")) << run.standard_output;
        // No key was read: the intro was still waiting for one when the program went back to text mode.
        std::vector<std::string> const trace = lines_of(run.trace);
        ASSERT_GE(trace.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(trace.end() - 3, trace.end()),
                  (std::vector<std::string>{"mode 3", "print \\nWhat, no app??\\r\\n", "exit 0"}));
        EXPECT_EQ(trace_lines(run.trace, "key").size(), 0u);
        EXPECT_EQ(entries_of(directory), (std::set<std::string>{"out", "trace"}));  // no application file
    }
}

}  // namespace
