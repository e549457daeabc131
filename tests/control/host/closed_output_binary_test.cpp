// Standard output that nobody reads any more, or that was never open, must not stop the program half-way nor
// end up in another file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

#include "support/program_process.h"
#include "support/run_headless.h"

namespace {

TEST(ClosedOutput, TheApplicationIsStillWrittenAndTheRunEndsNormally) {
    std::filesystem::path const directory = scratch_directory("closed-output");
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    close(pipe_ends[0]);  // the reader has gone before the banner is printed

    SpawnedProgram program({ZHQAPP_BINARY,
                            {"--headless", "--keys",
                             "xNick{Enter}a{Enter}b{Enter}{Enter}{Enter}{Enter}{Enter}a{Enter}n{Enter}{Enter}k"},
                            directory,
                            scratch_directory("closed-output-errors"),
                            {},
                            pipe_ends[1]});
    close(pipe_ends[1]);
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.wait_for_exit(std::chrono::seconds(30)), 0);
    EXPECT_TRUE(std::filesystem::exists(directory / "zhq96-AB.app"));
}

// Started with standard output closed, the program must not let its trace take number 1, where the screen text
// goes, nor let the application take number 2, where the messages go.
TEST(ClosedOutput, WithStandardDescriptorsClosedTheTraceHoldsOnlyItsLines) {
    std::vector<int> const cases[] = {{1}, {1, 2}, {0, 1, 2}};
    for (std::vector<int> const& closed : cases) {
        SCOPED_TRACE(closed.size());
        std::filesystem::path const directory = scratch_directory("closed-descriptors");
        SpawnedProgram program({ZHQAPP_BINARY,
                                {"--headless", "--keys",
                                 "xNick{Enter}a{Enter}b{Enter}{Enter}{Enter}{Enter}{Enter}a{Enter}n{Enter}{Enter}k",
                                 "--trace", "trace"},
                                directory,
                                scratch_directory("closed-descriptors-outputs"),
                                closed});
        ASSERT_TRUE(program.started());
        EXPECT_EQ(program.wait_for_exit(std::chrono::seconds(30)), 0);
        EXPECT_EQ(read_file(directory / "zhq96-AB.app").substr(0, 15), "ZHQ Applicant\r\n");
        std::istringstream trace(read_file(directory / "trace"));
        int lines = 0;
        for (std::string line; std::getline(trace, line); ++lines) {
            std::string const event = line.substr(0, line.find(' '));
            ASSERT_TRUE(event == "mode" || event == "dac" || event == "retrace" || event == "show" || event == "key" ||
                        event == "print" || event == "exit")
                << "line " << lines + 1 << ": " << line;
        }
        EXPECT_GT(lines, 1000);
    }
}

}  // namespace
