// Closing the window, or a close signal, while the program runs.

#include <gtest/gtest.h>

#include "window_run.h"

namespace {

// The first two act on the window through the X server; the signals go straight to the process.
enum class CloseBy { window, destroyed, sigterm, sigint };

// GoogleTest finds this by the argument's namespace and prints the words in a failure instead of a
// bare value.
void PrintTo(CloseBy by, std::ostream* out) {
    *out << (by == CloseBy::window      ? "the close button"
             : by == CloseBy::destroyed ? "another client destroying the window"
             : by == CloseBy::sigterm   ? "SIGTERM"
                                        : "SIGINT");
}

// InAWindow is a fixture without a parameter, so WithParamInterface is added beside it to supply
// GetParam.
class ClosingDuringTheForm : public InAWindow, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(ClosingDuringTheForm, CancelsTheApplication) {
    go_to_form();
    // No Enter follows, so the nick is still being typed when the close comes.
    ASSERT_TRUE(type("half a nick"));
    switch (GetParam()) {
    case CloseBy::window: close_window(m_window); break;
    // xdotool's windowclose destroys the window outright, without asking the program to close it
    // first.
    case CloseBy::destroyed: ASSERT_TRUE(xdotool("windowclose " + m_window)); break;
    case CloseBy::sigterm: kill(m_program->pid(), SIGTERM); break;
    case CloseBy::sigint: kill(m_program->pid(), SIGINT); break;
    }
    // A signal's run ends as an interrupted one, with 128 + its number; the close button's with 0, and so does
    // the window's destruction, without an X error.
    int const expected_code = GetParam() == CloseBy::sigterm ? 143 : GetParam() == CloseBy::sigint ? 130 : 0;
    // SIGTERM is 15, which gives 143, and SIGINT is 2, which gives 130.
    EXPECT_EQ(exit_code(), expected_code);
    EXPECT_FALSE(application_written());
    // The leading line break makes the message a line of its own, and ends_with makes it the last.
    EXPECT_TRUE(m_program->standard_output().ends_with("\nWhat, no app??\r\n")) << m_program->standard_output();
    EXPECT_EQ(m_program->standard_error(), "");
}

// Test names may hold only letters, digits and underscores, so the phrases that PrintTo writes
// cannot serve here.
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

// The window taken away by someone else, or its display lost, at a moment of the run: a close as the close
// button's, with every output finished and the process gone, with a window manager between the window and
// the X server or without one.
enum class Moment { intro, form, written };
// destroying removes just the window, xkill makes the server drop the program's connection, and
// killing_the_server takes the display from under every client.
enum class TakenBy { destroying, xkill, killing_the_server };

// The name serves both as the test's suffix and in failure messages, so it has to be unique and
// free of spaces.
struct TakenAway {
    char const* name;
    WindowManager window_manager;
    Moment moment;
    TakenBy by;
};

void PrintTo(TakenAway const& c, std::ostream* out) { *out << c.name; }

class WindowTakenAway : public InAWindow, public ::testing::WithParamInterface<TakenAway> {
protected:
    // GoogleTest sets the parameter before it creates the fixture, so the base class can ask for
    // this as early as its set-up.
    WindowManager window_manager() const override { return GetParam().window_manager; }
};

TEST_P(WindowTakenAway, EndsTheRunAsAClose) {
    TakenAway const& c = GetParam();
    // The later moments build on the form: it is either left with half a nick or answered to the
    // end, which writes the file.
    if (c.moment == Moment::intro) {
        wait_for_intro();
    } else {
        go_to_form();
        if (c.moment == Moment::form) {
            ASSERT_TRUE(type("half a nick"));
        } else {
            answer_the_form();
        }
    }
    switch (c.by) {
    case TakenBy::destroying: ASSERT_TRUE(xdotool("windowclose " + m_window)); break;
    // With -id, xkill takes the window it is given instead of waiting for a click.
    case TakenBy::xkill: ASSERT_TRUE(shell_succeeds("xkill -id " + m_window + " >/dev/null")); break;
    case TakenBy::killing_the_server: m_x->kill_server(); break;
    }
    auto const code = m_program->wait_for_exit(30s);
    // Stops here when the program is still running after 30 seconds, for there is then no code to
    // dereference below.
    ASSERT_TRUE(code) << "the program did not end: " << program_report(*m_program);
    EXPECT_EQ(*code, 0);
    // The exit line as the last one shows that the trace was finished, not cut off when the window
    // went.
    std::vector<std::string> const trace = lines_of(read_file(trace_file()));
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "exit 0");
    // Which farewell is due depends on whether the form was answered; the screen dump and standard
    // output must both carry it.
    std::string const said = c.moment == Moment::written ? "DCC your application to an op on #zhq!" : "What, no app??";
    EXPECT_NE(read_file(m_directory / "screen.txt").find(said), std::string::npos) << "the screen dump lacks " << said;
    EXPECT_TRUE(m_program->standard_output().ends_with("\n" + said + "\r\n")) << m_program->standard_output();
    EXPECT_EQ(application_written(), c.moment == Moment::written);
    // Xlib's default handlers report errors on standard error, so an X error would show here.
    EXPECT_EQ(m_program->standard_error(), "");
}

// Nine chosen combinations, not the full product; only the first runs without a window manager.
INSTANTIATE_TEST_SUITE_P(
    At, WindowTakenAway,
    ::testing::Values(
        TakenAway{"DestroyedInTheIntroWithoutAWindowManager", WindowManager::none, Moment::intro, TakenBy::destroying},
        TakenAway{"DestroyedInTheIntro", WindowManager::openbox, Moment::intro, TakenBy::destroying},
        TakenAway{"DestroyedInTheForm", WindowManager::openbox, Moment::form, TakenBy::destroying},
        TakenAway{"DestroyedOnceWritten", WindowManager::openbox, Moment::written, TakenBy::destroying},
        TakenAway{"XkillInTheIntro", WindowManager::openbox, Moment::intro, TakenBy::xkill},
        TakenAway{"XkillInTheForm", WindowManager::openbox, Moment::form, TakenBy::xkill},
        TakenAway{"XkillOnceWritten", WindowManager::openbox, Moment::written, TakenBy::xkill},
        TakenAway{"ServerKilledInTheForm", WindowManager::openbox, Moment::form, TakenBy::killing_the_server},
        TakenAway{"ServerKilledOnceWritten", WindowManager::openbox, Moment::written, TakenBy::killing_the_server}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(InAWindow, ClosingAfterTheFileIsWrittenFinishesAtOnce) {
    go_to_form();
    answer_the_form();
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
    EXPECT_TRUE(std::filesystem::exists(m_directory / "zhq96-AB.app"));
    EXPECT_TRUE(m_program->standard_output().ends_with("\nDCC your application to an op on #zhq!\r\n"));
    // Back in text mode the grey comes back in one step, not in the 42 of the fade.
    std::string const trace = read_file(trace_file());
    // rfind takes the last switch to text mode, so that earlier changes of entry 7 do not count.
    // Without such a line in the trace, substr throws and the test fails.
    std::string const after_text_mode = trace.substr(trace.rfind("mode 3\n"));
    // The whole list is compared: a fade would put more lines between black and 42.
    EXPECT_EQ(lines_starting(after_text_mode, "dac 7 "), (std::vector<std::string>{"dac 7 0 0 0", "dac 7 42 42 42"}));
}

}  // namespace
