// Closing the window, or a close signal, while the program runs.

#include <gtest/gtest.h>

#include "window_run.h"

namespace {

enum class CloseBy { window, destroyed, sigterm, sigint };

void PrintTo(CloseBy by, std::ostream* out) {
    *out << (by == CloseBy::window      ? "the close button"
             : by == CloseBy::destroyed ? "another client destroying the window"
             : by == CloseBy::sigterm   ? "SIGTERM"
                                        : "SIGINT");
}

class ClosingDuringTheForm : public InAWindow, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(ClosingDuringTheForm, CancelsTheApplication) {
    go_to_form();
    ASSERT_TRUE(type("half a nick"));
    switch (GetParam()) {
    case CloseBy::window: close_window(m_window); break;
    case CloseBy::destroyed: ASSERT_TRUE(xdotool("windowclose " + m_window)); break;
    case CloseBy::sigterm: kill(m_program->pid(), SIGTERM); break;
    case CloseBy::sigint: kill(m_program->pid(), SIGINT); break;
    }
    // A signal's run ends as an interrupted one, with 128 + its number; the close button's with 0, and so does
    // the window's destruction, without an X error.
    int const expected_code = GetParam() == CloseBy::sigterm ? 143 : GetParam() == CloseBy::sigint ? 130 : 0;
    EXPECT_EQ(exit_code(), expected_code);
    EXPECT_FALSE(application_written());
    EXPECT_TRUE(m_program->standard_output().ends_with("\nWhat, no app??\r\n")) << m_program->standard_output();
    EXPECT_EQ(m_program->standard_error(), "");
}

INSTANTIATE_TEST_SUITE_P(By, ClosingDuringTheForm,
                         ::testing::Values(CloseBy::window, CloseBy::destroyed, CloseBy::sigterm, CloseBy::sigint),
                         [](auto const& info) {
                             switch (info.param) {
                             case CloseBy::window: return std::string("TheCloseButton");
                             case CloseBy::destroyed: return std::string("TheWindowDestroyed");
                             case CloseBy::sigterm: return std::string("Sigterm");
                             case CloseBy::sigint: return std::string("Sigint");
                             }
                             return std::string();
                         });

TEST_F(InAWindow, ClosingAfterTheFileIsWrittenFinishesAtOnce) {
    go_to_form();
    answer_the_form();
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
    EXPECT_TRUE(std::filesystem::exists(m_directory / "zhq96-AB.app"));
    EXPECT_TRUE(m_program->standard_output().ends_with("\nDCC your application to an op on #zhq!\r\n"));
    // Back in text mode the grey comes back in one step, not in the 42 of the fade.
    std::string const trace = read_file(trace_file());
    std::string const after_text_mode = trace.substr(trace.rfind("mode 3\n"));
    EXPECT_EQ(lines_starting(after_text_mode, "dac 7 "), (std::vector<std::string>{"dac 7 0 0 0", "dac 7 42 42 42"}));
}

}  // namespace
