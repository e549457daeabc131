// --capture in the window: the pictures it showed, each the recorded frame of its moment, held as long as the
// window showed it on the host's clock.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/webp_reader.h"
#include "window_run.h"

namespace {

class CapturedWindow : public InAWindow {
protected:
    std::vector<std::string> extra_arguments() const override { return {"--capture", "c.webp", "--record", "frames"}; }
};

TEST_F(CapturedWindow, HoldsTheRecordedFramesInOrderForTheTimeTheyWereShown) {
    auto const opened = std::chrono::steady_clock::now();
    wait_for_intro();
    std::this_thread::sleep_for(1s);
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
    double const run_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opened).count();

    int width = 0, height = 0;
    std::vector<DecodedFrame> const decoded = decode_animation(read_file(m_directory / "c.webp"), width, height);
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    ASSERT_GT(decoded.size(), 20u);  // a second of plasma at least, a frame a retrace
    // Each frame is a recorded one, later than the one before; and each lasts a millisecond or more.
    std::size_t recorded = 0;
    int previous_end = 0;
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        bool found = false;
        while (!found) {
            char name[16];
            std::snprintf(name, sizeof name, "%06zu.png", ++recorded);
            ASSERT_TRUE(std::filesystem::exists(m_directory / "frames" / name)) << "no recorded frame shows it";
            found = shows_frame(decoded[i], colours_of(read_png(m_directory / "frames" / name)));
        }
        EXPECT_GT(decoded[i].end_ms, previous_end);
        previous_end = decoded[i].end_ms;
    }
    // The frames were up for the second of plasma at least, and no longer than the window was open.
    EXPECT_GE(decoded.back().end_ms, 1000);
    EXPECT_LE(decoded.back().end_ms, run_ms);
}

}  // namespace
