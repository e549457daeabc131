// --capture: the pictures a run showed as an animated WebP, read back with libwebp's own decoder.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/png_reader.h"
#include "support/run_headless.h"
#include "support/small_disk.h"
#include "support/webp_reader.h"

namespace {

namespace fs = std::filesystem;

// Milliseconds after this many retraces at 70.086 a second, to the nearest.
int milliseconds(long retraces) { return static_cast<int>((retraces * 1'000'000 + 35'043) / 70'086); }

// The intro, its melt and the first question, where the script runs out: every recorded frame held as long as the trace shows it, retraces between
// its show and the next show or mode set, a frame too short for a millisecond of its own left out, and a picture
// shown again unchanged one frame held longer.
TEST(Capture, HoldsEachRecordedFrameForItsRetraces) {
    fs::path const directory = scratch_directory("capture-frames");
    FinishedRun const run = run_binary({"--headless", "--keys", "{wait 150}x", "--record",
                                        (directory / "frames").string(), "--capture", (directory / "c.webp").string()},
                                       directory);
    ASSERT_EQ(run.exit_code, 3) << run.standard_error;

    // From the trace: each shown frame's span in retraces, and where the animation stands when it ends.
    struct Span {
        int frame;
        int start_ms, end_ms;
    };
    std::vector<Span> shown;
    long retraces = 0, animation = 0, shown_at = -1;
    int frames = 0;
    auto held_until_now = [&] {
        if (shown_at < 0) return;
        int const start = milliseconds(animation);
        animation += retraces - shown_at;
        if (milliseconds(animation) > start) shown.push_back({frames, start, milliseconds(animation)});
        shown_at = -1;
    };
    std::istringstream trace(run.trace);
    for (std::string line; std::getline(trace, line);) {
        if (line == "retrace") ++retraces;
        if (line.starts_with("mode ")) held_until_now();
        if (line == "show") {
            held_until_now();
            ++frames;
            shown_at = retraces;
        }
    }
    held_until_now();
    ASSERT_GT(shown.size(), 150u);

    struct Expected {
        int frame;
        std::vector<std::uint32_t> colours;
        int end_ms;
    };
    std::vector<Expected> expected;
    for (Span const& span : shown) {
        char name[16];
        std::snprintf(name, sizeof name, "%06d.png", span.frame);
        std::vector<std::uint32_t> colours = colours_of(read_png(directory / "frames" / name));
        if (!expected.empty() && expected.back().colours == colours && expected.back().end_ms == span.start_ms) {
            expected.back().end_ms = span.end_ms;
        } else {
            expected.push_back({span.frame, std::move(colours), span.end_ms});
        }
    }

    int width = 0, height = 0;
    std::vector<DecodedFrame> const decoded = decode_animation(read_file(directory / "c.webp"), width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    ASSERT_EQ(decoded.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("recorded frame " + std::to_string(expected[i].frame));
        EXPECT_EQ(decoded[i].end_ms, expected[i].end_ms);
        EXPECT_TRUE(shows_frame(decoded[i], expected[i].colours));
    }
    // The frame times add up to the retraces the pictures were up, to the millisecond.
    EXPECT_EQ(decoded.back().end_ms, milliseconds(animation));
}

// A capture that does not fit on the disk leaves nothing there and says why; the run's other outputs are whole.
TEST(Capture, IntoAFullDiskLeavesNothingAndSaysWhy) {
    SmallDisk const disk("capture-disk", 256 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    fs::path const directory = scratch_directory("capture-full");
    std::string const whole_application = read_file(fs::path(ZHQ_TEST_DATA) / "form" / "zhq96-AB.keys");
    fs::path const capture = disk.path() / "c.webp";
    FinishedRun const run = run_binary(
        {"--headless", "--keys", "{wait 500}" + whole_application, "--capture", capture.string()}, directory);
    EXPECT_EQ(run.exit_code, 4);
    EXPECT_EQ(run.standard_error,
              "zhqapp: cannot write the capture " + capture.string() + ": No space left on device\n");
    EXPECT_TRUE(fs::is_empty(disk.path()));
    EXPECT_EQ(read_file(directory / "zhq96-AB.app"), read_file(fs::path(ZHQ_TEST_DATA) / "form" / "zhq96-AB.app"));
    EXPECT_TRUE(run.trace.ends_with("exit 4\n"));
    EXPECT_EQ(std::count(run.screen_dump.begin(), run.screen_dump.end(), '\n'), 25);
}

TEST(Capture, APathThatCannotBeWrittenIsRefusedBeforeTheRun) {
    fs::path const directory = scratch_directory("capture-refused");
    FinishedRun const run = run_binary({"--headless", "--keys", "x", "--capture", "missing/c.webp"}, directory);
    EXPECT_EQ(run.exit_code, 4);
    EXPECT_EQ(run.standard_error, "zhqapp: cannot write the capture missing/c.webp: No such file or directory\n");
    EXPECT_EQ(run.trace, "");
}

}  // namespace
