// SIGINT, SIGTERM and SIGHUP reach the program as a request to close, whenever they come: answered at its next
// call to the machine, or at its very start when they came before it. The run then ends with 128 + N.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "control/host/run.h"
#include "support/program_process.h"
#include "support/run_headless.h"
#include "support/test_helpers.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view cancel_message = "\nWhat, no app??\r\n";

// Every answer and the closing key: a run that missed the signal would write zhq96-AB.app and end with 0.
constexpr std::string_view whole_application = "xNick{Enter}a{Enter}b{Enter}{Enter}{Enter}{Enter}{Enter}a{Enter}n{Enter}"
                                               "{Enter}k";

// What the trace holds when the cancel comes before anything of the program has run.
constexpr std::string_view cancelled_at_once_trace = "mode 3\nprint \\nWhat, no app??\\r\\n\nexit 143\n";

std::vector<std::string> entries_of(fs::path const& directory) {
    std::vector<std::string> names;
    for (auto const& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Interrupt, DuringTheIntroCancelsTheApplicationAndEndsWith128PlusTheSignal) {
    std::pair<int, int> const cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (auto const& [signal_number, exit_code] : cases) {
        SCOPED_TRACE(signal_number);
        fs::path const directory = scratch_directory("interrupt");
        SpawnedProgram program({ZHQAPP_BINARY, {"--headless", "--keys", "{wait 1000000000}x", "--trace", "trace"}, directory,
                                scratch_directory("interrupt-outputs")});
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(wait_until([&] { return read_file(directory / "trace").find("\nshow\n") != std::string::npos; },
                               10s))
            << "the intro never showed a frame";

        kill(program.pid(), signal_number);

        EXPECT_EQ(program.wait_for_exit(10s), exit_code);
        EXPECT_TRUE(program.standard_output().ends_with(cancel_message)) << program.standard_output();
        EXPECT_TRUE(read_file(directory / "trace").ends_with("exit " + std::to_string(exit_code) + "\n"));
        EXPECT_EQ(entries_of(directory), std::vector<std::string>{"trace"});  // no application file
    }
}

// While the key script is still being read, before the machine exists, a signal is kept for the run, which
// then cancels at its start.
TEST(Interrupt, BeforeTheProgramStartsEndsItAtOnceWithTheCancel) {
    enum class Waiting { reading_a_long_script, on_a_pipe_without_writer, on_a_pipe_with_half_a_script };
    struct Case {
        char const* name;
        Waiting waiting;
    };
    Case const cases[] = {
        {"reading and parsing a long script", Waiting::reading_a_long_script},
        {"on a pipe that no writer has opened", Waiting::on_a_pipe_without_writer},
        {"on a pipe whose writer has sent half a script", Waiting::on_a_pipe_with_half_a_script},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path const directory = scratch_directory("interrupt-early");
        fs::path const keys = directory / "keys";
        if (c.waiting == Waiting::reading_a_long_script) {
            std::ofstream(keys, std::ios::binary) << whole_application << std::string(15 << 20, 'z');
        } else {
            ASSERT_EQ(mkfifo(keys.c_str(), 0600), 0);
        }
        SpawnedProgram program({ZHQAPP_BINARY, {"--headless", "--keys-file", "keys", "--trace", "trace"}, directory,
                                scratch_directory("interrupt-outputs")});
        ASSERT_TRUE(program.started());
        int writer = -1;
        if (c.waiting == Waiting::reading_a_long_script) {
            ASSERT_TRUE(wait_until([&] { return program.catches(SIGTERM); }, 10s));
        } else {
            ASSERT_TRUE(wait_until([&] { return program.has_open(keys); }, 10s)) << "the pipe was never opened";
        }
        if (c.waiting == Waiting::on_a_pipe_with_half_a_script) {
            writer = open(keys.c_str(), O_WRONLY | O_NONBLOCK);
            ASSERT_GE(writer, 0);
            ASSERT_EQ(write(writer, "x{Ent", 5), 5);
        }

        kill(program.pid(), SIGTERM);

        EXPECT_EQ(program.wait_for_exit(10s), 143) << program.standard_error();
        if (writer >= 0) close(writer);
        EXPECT_EQ(program.standard_error(), "");
        if (c.waiting == Waiting::reading_a_long_script) {
            EXPECT_TRUE(program.standard_output().ends_with(cancel_message)) << program.standard_output();
        } else {
            // Nothing of the program ran: no banner, no fade, only the cancel.
            EXPECT_EQ(program.standard_output(), cancel_message);
            EXPECT_EQ(read_file(directory / "trace"), cancelled_at_once_trace);
        }
        EXPECT_EQ(entries_of(directory), (std::vector<std::string>{"keys", "trace"}));
    }
}

// The same in this process, where the moment is certain: the request comes before the machine is installed.
TEST(Interrupt, ASignalBeforeTheRunIsAnsweredByTheCancelAtItsStart) {
    ScratchWorkingDirectory const directory("interrupt-in-process");
    request_close(SIGTERM);
    FinishedRun const run = run_in_process(whole_application);
    EXPECT_EQ(run.exit_code, 143);
    EXPECT_EQ(run.standard_output, cancel_message);
    EXPECT_EQ(run.trace, cancelled_at_once_trace);
    EXPECT_TRUE(fs::is_empty(directory.path()));

    // The request was the run's: the next run goes its whole way.
    EXPECT_EQ(run_in_process(whole_application).exit_code, 0);
    EXPECT_TRUE(fs::exists(directory.path() / "zhq96-AB.app"));
}

}  // namespace
