// The window's size: as opened, at its smallest, full screen and back.

#include <gtest/gtest.h>

#include "window_run.h"

namespace {

class WithTooLargeAScale : public InAWindow {
    std::vector<std::string> extra_arguments() const override { return {"--scale", "16"}; }
    WindowSize opening_size() const override { return {1280, 960}; }
};

TEST_F(WithTooLargeAScale, TheWindowOpensAsLargeAsFitsAndSaysSo) {
    // The X screen is 1280x1024: four times 320x240 fits on it, five times does not.
    std::string const error = m_program->standard_error();
    EXPECT_EQ(lines_of(error).size(), 1u) << error;
    EXPECT_NE(error.find("--scale 16"), std::string::npos) << error;
    EXPECT_NE(error.find("--scale 4"), std::string::npos) << error;
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
}

// Where the window has a frame, the frame must fit on the screen too: four times 320x240 fills the 1280x1024
// screen's width, and the frame's edges would lie off it.
class WithAScaleThatFitsOnlyWithoutAFrame : public InAWindow {
    std::vector<std::string> extra_arguments() const override { return {"--scale", "4"}; }
    WindowManager window_manager() const override { return WindowManager::openbox; }
    WindowSize opening_size() const override { return {960, 720}; }
};

TEST_F(WithAScaleThatFitsOnlyWithoutAFrame, TheWindowOpensSmallerWithItsFrameOnTheScreen) {
    std::string const error = m_program->standard_error();
    EXPECT_EQ(lines_of(error).size(), 1u) << error;
    EXPECT_NE(error.find("--scale 4"), std::string::npos) << error;
    EXPECT_NE(error.find("--scale 3"), std::string::npos) << error;
    auto const frame = frame_on_screen(m_window);
    ASSERT_TRUE(frame) << "no frame around the window";
    EXPECT_GE(frame->left, 0);
    EXPECT_GE(frame->top, 0);
    EXPECT_LE(frame->right, 1280);
    EXPECT_LE(frame->bottom, 1024);
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
}

// A 2560x1600 screen, as a high-density laptop's: the window opens at five times 320x240, three quarters of
// the screen's height, not at the 960x720 of a screen half as dense. SetUp holds it to that size.
class OnAHighDensityScreen : public InAWindow {
    std::string screen_size() const override { return "2560x1600"; }
    WindowSize opening_size() const override { return {1600, 1200}; }
};

TEST_F(OnAHighDensityScreen, TheWindowOpensAsLargeAsTheScreenIsDense) {
    EXPECT_EQ(m_program->standard_error(), "");
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
}

class UnderAWindowManager : public InAWindow {
    WindowManager window_manager() const override { return WindowManager::openbox; }
};

TEST_F(UnderAWindowManager, TheWindowGetsNoSmallerThan320By240) {
    wait_for_intro();
    ASSERT_TRUE(xdotool("windowsize " + m_window + " 100 100"));
    EXPECT_TRUE(wait_until(
        [&] {
            return window_size(m_window) == WindowSize{320, 240};
        },
        10s, x_poll_interval))
        << window_size(m_window).width << "x" << window_size(m_window).height;
    EXPECT_TRUE(wait_for_screen(
        m_window,
        [](Screenshot const& s) {
            return shows_plasma(s, {0, 0, 320, 240});
        },
        10s))
        << "no picture in the smallest window";
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
}

TEST_F(UnderAWindowManager, F11TogglesFullScreenAsAltEnterDoesAndNeitherReachesTheProgram) {
    go_to_form();
    for (char const* key : {"F11", "alt+Return"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(press(key));
        EXPECT_TRUE(wait_until(
            [&] {
                return window_size(m_window) == WindowSize{1280, 1024};
            },
            10s, x_poll_interval))
            << "not full screen";
        ASSERT_TRUE(press(key));
        EXPECT_TRUE(wait_until(
            [&] {
                return window_size(m_window) == WindowSize{960, 720};
            },
            10s, x_poll_interval))
            << "not back in the window";
    }
    ASSERT_TRUE(press("Escape"));
    leave_the_last_screen(3);
    EXPECT_EQ(exit_code(), 0);
    EXPECT_EQ(lines_starting(read_file(trace_file()), "key "), key_lines_for(" \x1b"));
}

}  // namespace
