// SIGINT, SIGTERM and SIGHUP reach the program as a request to close, whenever they come: answered at its next
// call to the machine, or at its very start when they came before it. The run then ends with 128 + N.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "control/host/run.h"
#include "support/run_headless.h"
#include "support/test_helpers.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view cancel_message = "\nWhat, no app??\r\n";

// Every answer and the closing key: a run that missed the signal would write zhq96-AB.app and end with 0.
constexpr std::string_view whole_application =
    "xNick{Enter}a{Enter}b{Enter}{Enter}{Enter}{Enter}{Enter}a{Enter}n{Enter}"
    "{Enter}k";

// What the trace holds when the cancel comes before anything of the program has run.
constexpr std::string_view cancelled_at_once_trace = "mode 3\nprint \\nWhat, no app??\\r\\n\nexit 143\n";

// A signal before the run, in this process, where the moment is certain: the request comes before the machine is
// installed. The same through the real binary, in both builds, is in the fault table
// (the nothing_lost_*_binary_test files).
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
