// A window nobody sees, minimised or wholly covered by another window, paints nothing (the interactive core's
// tests count that) while the run goes on; seen again, it shows the picture again, whole.

#include <gtest/gtest.h>

#include "window_run.h"

namespace {

enum class Unseen { minimised, covered };

void PrintTo(Unseen how, std::ostream* out) { *out << (how == Unseen::minimised ? "minimised" : "covered"); }

class AWindowNobodySees : public InAWindow, public ::testing::WithParamInterface<Unseen> {
    WindowManager window_manager() const override { return WindowManager::openbox; }
};

bool viewable(std::string const& window) {
    return shell_output("xwininfo -id " + window + " | grep -c IsViewable").value_or("") == "1\n";
}

TEST_P(AWindowNobodySees, TheWindowShowsThePictureAgainWhenSeenAndTheRunGoesOn) {
    wait_for_intro();
    ChildProcess cover;
    if (GetParam() == Unseen::minimised) {
        ASSERT_TRUE(xdotool("windowminimize --sync " + m_window));
        ASSERT_TRUE(wait_until([&] { return !viewable(m_window); }, 10s, x_poll_interval)) << "not minimised";
        ASSERT_TRUE(xdotool("windowactivate --sync " + m_window));
    } else {
        if (!shell_succeeds("command -v xlogo >/dev/null 2>&1")) GTEST_SKIP() << "no xlogo (x11-apps) to cover it with";
        // A window over the whole screen, on top, for a moment; then gone.
        ASSERT_TRUE(shell_succeeds("timeout 2 xlogo -geometry 1280x1024+0+0 2>/dev/null; true"));
    }
    go_to_form();  // the plasma is shown again first
    ASSERT_TRUE(press("Escape"));
    leave_the_last_screen(3);
    EXPECT_EQ(exit_code(), 0);
}

INSTANTIATE_TEST_SUITE_P(When, AWindowNobodySees, ::testing::Values(Unseen::minimised, Unseen::covered),
                         [](auto const& info) {
                             return std::string(info.param == Unseen::minimised ? "Minimised" : "Covered");
                         });

}  // namespace
