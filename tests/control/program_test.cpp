#include "control/program.h"

#include <gtest/gtest.h>

#include "control/services/memory_blocks.h"
#include "support/run_headless.h"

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

}  // namespace
