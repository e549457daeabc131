#include "control/services/exits.h"

#include <gtest/gtest.h>

#include <csignal>
#include <utility>

#include "platform/machine.h"
#include "platform/text_screen.h"
#include "support/installed_machine.h"
#include "support/test_helpers.h"

namespace {

TEST(AbortToDos, ClearsToTextModePrintsTheMessageAndEnds) {
    InstalledMachine installed;
    set_video_mode(graphics_mode);
    EXPECT_EQ(exit_code_of([] { abort_to_dos("\nWhat, no app??\r\n", 0); }), 0);
    EXPECT_EQ(machine().mode, text_mode);
    EXPECT_EQ(machine().cursor, 0x0200);
    EXPECT_EQ(text_screen_dump(machine()), screen_dump_with({"", "What, no app??"}));
}

// A close asked for while the program ends for a reason of its own changes nothing but the code of a run that
// would have ended with 0: the message is the program's, and the close handler does not run.
TEST(AbortToDos, AClosePendingMeanwhileLeavesTheMessageAsItIs) {
    std::pair<int, int> const cases[] = {{1, 1}, {0, 143}};
    for (auto const& [code, run_code] : cases) {
        SCOPED_TRACE(code);
        InstalledMachine installed;
        set_close_handler([] { abort_to_dos("\nclosed\r\n", 0); });
        request_close(SIGTERM);
        EXPECT_EQ(exit_code_of([&] { abort_to_dos("\nApp could not be created!\r\n", code); }), run_code);
        EXPECT_EQ(installed.out.str(), "\nApp could not be created!\r\n");
    }
}

}  // namespace
