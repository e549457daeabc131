// The close event on POSIX: raised by a close request, whenever it comes, and lowered by a new run only when no
// request waits for it.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include "platform/close_event_posix.h"
#include "platform/machine.h"
#include "support/installed_machine.h"

namespace {

bool raised() {
    pollfd watched{close_event_descriptor(), POLLIN, 0};
    return poll(&watched, 1, 0) == 1;
}

TEST(CloseEvent, RaisedByARequestLoweredByTheNextRunWithoutOne) {
    struct Case {
        char const* name;
        bool requested_before_the_run;
        bool requested_in_the_run;
        bool raised_in_the_run;
        bool raised_after;
    };
    Case const cases[] = {
        {"no request", false, false, false, false},
        {"a request before the run", true, false, true, true},
        {"a request in the run", false, true, true, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The run before: whatever it left raised is lowered when the next begins.
            InstalledMachine const before;
            request_close(SIGTERM);
            finish_run(0);
        }
        if (c.requested_before_the_run) request_close(SIGTERM);
        InstalledMachine const installed;
        if (c.requested_in_the_run) request_close(SIGTERM);
        EXPECT_EQ(raised(), c.raised_in_the_run);
        // Twice: raising one raised leaves one to lower.
        if (c.raised_in_the_run) request_close(SIGTERM);
        finish_run(0);
        EXPECT_EQ(raised(), c.raised_after) << "the run's end leaves it as it is: its outputs wait on nothing";
    }
    InstalledMachine const last;
    EXPECT_FALSE(raised());
}

}  // namespace
