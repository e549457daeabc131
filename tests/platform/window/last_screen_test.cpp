// The run's last text screen, kept with the prompt under it until the user is done with it.

#include <gtest/gtest.h>

#include "window_run.h"

namespace {

enum class RunEnd { finished, cancelled, refused };
enum class LeaveBy { key, close_button, destroyed, sigterm };

struct LastScreenCase {
    std::string name;
    RunEnd end;
    int prompt_row;  // the program's last text ends on the row above, or two above after a line break
    LeaveBy leave_by;
    int exit_code;  // the program's
};

void PrintTo(LastScreenCase const& c, std::ostream* out) { *out << c.name; }

class TheLastScreen : public InAWindow, public ::testing::WithParamInterface<LastScreenCase> {};

// However the program ends by itself, the window keeps its last text screen, the prompt under it, until the
// user is done with it; the screen dump is the program's own last screen, without the prompt.
TEST_P(TheLastScreen, StaysWithThePromptUnderItUntilTheUserIsDone) {
    LastScreenCase const& c = GetParam();
    go_to_form();
    EXPECT_EQ(window_title(m_window), "ZHQ Application");
    std::string const application = (m_directory / "zhq96-AB.app").string();
    switch (c.end) {
    case RunEnd::finished:
        answer_the_form();
        EXPECT_EQ(window_title(m_window), "ZHQ Application \u2014 " + application);
        ASSERT_TRUE(type("x"));
        break;
    case RunEnd::cancelled: ASSERT_TRUE(press("Escape")); break;
    case RunEnd::refused:
        std::filesystem::create_directory(application);
        answer_every_question();
        break;
    }
    wait_for_prompt(c.prompt_row);

    // Written before the window began to hold the screen.
    std::vector<std::string> const dump = lines_of(read_file(m_directory / "screen.txt"));
    ASSERT_EQ(dump.size(), 25u);
    std::vector<std::string> const after_dump(dump.begin() + c.prompt_row - 1, dump.end());
    EXPECT_EQ(after_dump, std::vector<std::string>(26 - c.prompt_row)) << "the dump has more than the program wrote";
    switch (c.end) {
    case RunEnd::finished:
        // The prompt and the command the session showed before the program ran, given back with the screen.
        EXPECT_EQ(dump[0], prompt() + "zhqapp --trace trace.txt --screen-dump screen.txt");
        EXPECT_NE(dump[2].find("zElVO"), std::string::npos) << dump[2];
        EXPECT_EQ(dump[6], "DCC your application to an op on #zhq!");
        break;
    case RunEnd::cancelled: EXPECT_EQ(dump[1], "What, no app??"); break;
    case RunEnd::refused:
        EXPECT_EQ(dump[1], "App could not be created!");
        EXPECT_EQ(dump[2], "Check HD space and write-protect tabs.");
        break;
    }

    std::vector<std::string> shown = dump;
    shown[c.prompt_row] = prompt();
    if (c.end == RunEnd::refused) {
        // Over the bottom of the kept screen, the window says which file could not be written, and why.
        std::string const said = "The application was not saved: cannot write " + application + ": Is a directory";
        EXPECT_TRUE(wait_for_screen(
            m_window, [&](Screenshot const& s) { return shows_notice(s, said); }, 10s))
            << said;
        expect_text_screen_with_blinking_cursor(cells_of(shown), c.prompt_row, 20);
    } else {
        expect_text_screen_with_blinking_cursor(cells_of(shown), c.prompt_row);
    }
    ASSERT_TRUE(m_program->running()) << "the program ended without a key";
    EXPECT_TRUE(window_title(m_window).ends_with(" \u2014 press a key to close")) << window_title(m_window);

    switch (c.leave_by) {
    case LeaveBy::key: ASSERT_TRUE(press("q")); break;
    case LeaveBy::close_button: close_window(m_window); break;
    case LeaveBy::destroyed: ASSERT_TRUE(xdotool("windowclose " + m_window)); break;
    case LeaveBy::sigterm: kill(m_program->pid(), SIGTERM); break;
    }
    if (c.leave_by == LeaveBy::sigterm) {
        EXPECT_TRUE(wait_until([&] { return !m_program->running(); }, 10s)) << "a signal did not end it";
    } else {
        EXPECT_EQ(exit_code(), c.exit_code);
    }
    EXPECT_EQ(m_program->standard_error().find("X Error"), std::string::npos) << m_program->standard_error();
    EXPECT_TRUE(read_file(trace_file()).ends_with("exit " + std::to_string(c.exit_code) + "\n"));
}

INSTANTIATE_TEST_SUITE_P(
    After, TheLastScreen,
    ::testing::Values(LastScreenCase{"TheApplicationUntilAKey", RunEnd::finished, 8, LeaveBy::key, 0},
                      LastScreenCase{"EscUntilTheCloseButton", RunEnd::cancelled, 3, LeaveBy::close_button, 0},
                      LastScreenCase{"EscUntilASignal", RunEnd::cancelled, 3, LeaveBy::sigterm, 0},
                      LastScreenCase{"AFileThatCannotBeWrittenUntilAKey", RunEnd::refused, 4, LeaveBy::key, 1},
                      LastScreenCase{"AFileThatCannotBeWrittenUntilTheWindowIsDestroyed", RunEnd::refused, 4,
                                     LeaveBy::destroyed, 1}),
    [](auto const& info) { return info.param.name; });

}  // namespace
