// A minimised window paints nothing (the interactive core's tests count that) and the run goes on; restored,
// it shows the picture again, whole.

#include <gtest/gtest.h>

#include "window_run.h"

namespace {

class Minimised : public InAWindow {
    WindowManager window_manager() const override { return WindowManager::openbox; }
};

bool viewable(std::string const& window) {
    return shell_output("xwininfo -id " + window + " | grep -c IsViewable").value_or("") == "1\n";
}

TEST_F(Minimised, TheWindowShowsThePictureAgainWhenRestoredAndTheRunGoesOn) {
    wait_for_intro();
    ASSERT_TRUE(xdotool("windowminimize --sync " + m_window));
    ASSERT_TRUE(wait_until([&] { return !viewable(m_window); }, 10s, x_poll_interval)) << "not minimised";
    ASSERT_TRUE(xdotool("windowactivate --sync " + m_window));
    go_to_form();  // the plasma is shown again first
    ASSERT_TRUE(press("Escape"));
    leave_the_last_screen(3);
    EXPECT_EQ(exit_code(), 0);
}

}  // namespace
