// The port's own outputs (trace, screen dump, recorded frames), through the real binary: each one that cannot
// be written ends the run with code 4 and one line naming it and why, never as a success.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <optional>

#include "support/png_reader.h"
#include "support/run_headless.h"
#include "support/small_disk.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view whole_application = "xNick{Enter}a{Enter}b{Enter}{Enter}{Enter}{Enter}{Enter}a{Enter}n{Enter}"
                                               "{Enter}k";

std::size_t lines_in(std::string const& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(PortOutputs, OneThatCannotBeWrittenEndsTheRunWithCode4AndSaysWhy) {
    struct Case {
        std::vector<std::string> arguments;
        std::string_view message;  // the whole line on standard error, without "zhqapp: " and the line end
        bool refused_before_the_run;  // nothing ran: no banner, no application
    };
    Case const cases[] = {
        {{"--trace", "/dev/full"}, "cannot write the trace file /dev/full: No space left on device", false},
        {{"--screen-dump", "/dev/full"}, "cannot write the screen dump /dev/full: No space left on device", false},
        {{"--trace", "missing/trace"}, "cannot write the trace file missing/trace: No such file or directory", true},
        {{"--screen-dump", "missing/screen"}, "cannot write the screen dump missing/screen: No such file or directory",
         true},
        {{"--record", "a-file/frames"}, "cannot create a-file/frames: Not a directory", true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        fs::path const directory = scratch_directory("port-outputs");
        std::ofstream(directory / "a-file") << "in the way\n";
        std::vector<std::string> arguments = {"--headless", "--keys", std::string(whole_application)};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());

        FinishedRun const run = run_binary_as_given(arguments, directory);

        EXPECT_EQ(run.exit_code, 4);
        EXPECT_EQ(run.standard_error, "zhqapp: " + std::string(c.message) + "\n");
        EXPECT_EQ(run.standard_output.empty(), c.refused_before_the_run) << run.standard_output;
        // A trace that fails ends the run there, long before the form; a screen dump can only fail at the end.
        bool const application_expected = c.arguments[0] == "--screen-dump" && !c.refused_before_the_run;
        EXPECT_EQ(fs::exists(directory / "zhq96-AB.app"), application_expected);
    }
}

// On a disk that fills up, neither a frame nor the screen dump is left half-written, and the older dump stays.
TEST(PortOutputs, OnAFullDiskNothingIsLeftHalfWritten) {
    SmallDisk const disk("port-outputs-disk", 256 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    fs::path const directory = scratch_directory("port-outputs-run");

    // Frames fill the disk during the intro: the run ends at the frame that did not fit.
    FinishedRun const recorded =
        run_binary({"--headless", "--keys", "{wait 5000}" + std::string(whole_application), "--record",
                    (disk.path() / "frames").string()},
                   directory);
    EXPECT_EQ(recorded.exit_code, 4);
    std::string const frames_directory = (disk.path() / "frames").string();
    std::string const error = recorded.standard_error;
    std::string const before = "zhqapp: cannot write " + frames_directory + "/";
    std::string const after = ".png: No space left on device\n";
    ASSERT_TRUE(error.starts_with(before) && error.ends_with(after) && error.size() == before.size() + 6 + after.size())
        << error;
    int const failed_frame = std::stoi(error.substr(before.size(), 6));
    std::vector<std::string> frames;
    for (auto const& entry : fs::directory_iterator(frames_directory)) frames.push_back(entry.path().filename().string());
    std::sort(frames.begin(), frames.end());
    // Each frame before the failed one is there whole, and nothing else: no temporary file.
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(failed_frame - 1));
    for (int frame = 1; frame < failed_frame; ++frame) {
        char name[16];
        std::snprintf(name, sizeof name, "%06d.png", frame);
        EXPECT_EQ(frames[frame - 1], name);
        EXPECT_EQ(read_png(fs::path(frames_directory) / name).width, 320) << name;
    }
    EXPECT_TRUE(recorded.trace.ends_with("show\nexit 4\n"));
    EXPECT_EQ(lines_in(recorded.screen_dump), 25u);
    EXPECT_FALSE(fs::exists(directory / "zhq96-AB.app"));

    // The disk is full now; an older screen dump on it stays as it was.
    fs::remove_all(disk.path() / "frames");
    std::ofstream(disk.path() / "screen") << "an older screen\n";
    disk.fill();
    FinishedRun const dumped = run_binary_as_given(
        {"--headless", "--keys", std::string(whole_application), "--screen-dump", (disk.path() / "screen").string()},
        directory);
    EXPECT_EQ(dumped.exit_code, 4);
    EXPECT_NE(dumped.standard_error.find("cannot write the screen dump"), std::string::npos);
    EXPECT_EQ(lines_in(dumped.standard_error), 1u);
    EXPECT_EQ(read_file(disk.path() / "screen"), "an older screen\n");
    std::vector<std::string> left;
    for (auto const& entry : fs::directory_iterator(disk.path())) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"filler", "screen"}));
}

}  // namespace
