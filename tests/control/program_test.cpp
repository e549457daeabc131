#include "control/exits.h"
#include "control/program.h"

#include <gtest/gtest.h>

#include <csignal>

#include "control/memory_blocks.h"
#include "platform/machine.h"
#include "platform/text_screen.h"
#include "support/installed_machine.h"
#include "support/run_headless.h"
#include "support/test_helpers.h"

namespace {

int g_blocks_requested = 0;

std::uint8_t* all_but_the_third_block(std::size_t bytes) {
    ++g_blocks_requested;
    return g_blocks_requested == 3 ? nullptr : new std::uint8_t[bytes];
}

TEST(StartUp, WithoutMemoryForTheBlocksItSaysSoAndEndsWithCode1) {
    g_blocks_requested = 0;
    set_block_source_for_tests(all_but_the_third_block);
    FinishedRun const run = run_in_process("");
    set_block_source_for_tests(nullptr);

    EXPECT_EQ(g_blocks_requested, 3);  // every request is made before any is tested
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.standard_output, "Not enough free mem for app!\r\n");
    // Nothing drawn, no mode set, no banner: only the message.
    EXPECT_EQ(run.trace, "print Not enough free mem for app!\\r\\n\nexit 1\n");
    EXPECT_TRUE(run.screen_dump.starts_with("Not enough free mem for app!\n\n"));
    EXPECT_EQ(g_screen_save, nullptr);  // reclaimed after the run, as the system would
}

TEST(AbortToDos, ClearsToTextModePrintsTheMessageAndEnds) {
    InstalledMachine installed;
    try {
        set_video_mode(graphics_mode);
        abort_to_dos("\nWhat, no app??\r\n", 0);
        FAIL() << "returned";
    } catch (ExitRequest const& exit) {
        EXPECT_EQ(exit.code, 0);
    }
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
