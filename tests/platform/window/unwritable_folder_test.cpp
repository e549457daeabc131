// Started where the application cannot be saved, the window says so over the picture at the start, before
// anything is typed, and again on the kept screen with the reason the write failed: a user who started it
// from the desktop's menu never sees standard error.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "window_run.h"

namespace {

class InAFolderThatCannotBeWritten : public InAWindow {
    bool traced() const override { return false; }  // the trace could not be written there either
    void prepare(ProgramStart& start) override {
        ASSERT_EQ(chmod(m_directory.c_str(), 0555), 0);
        if (geteuid() != 0) return;
        // Root may write anywhere: the program runs as nobody, who cannot reach a build under a folder that
        // only its owner may enter (root's home, say).
        start.user = 65534;
        ProgramStart version = start;
        version.arguments = {"--version"};
        SpawnedProgram probe(version);
        if (!probe.started() || probe.wait_for_exit(30s) != 0) {
            GTEST_SKIP() << "nobody (65534), who runs the program here since root may write anywhere, cannot run "
                         << start.program.string();
        }
    }
};

TEST_F(InAFolderThatCannotBeWritten, TheWindowSaysSoAtTheStartAndWhyOnTheKeptScreen) {
    std::string const at_start = "The application cannot be saved in " + m_directory.string() + ": Permission denied";
    EXPECT_TRUE(wait_for_screen(
        m_window, [&](Screenshot const& s) { return shows_notice(s, at_start); }, 20s))
        << "no notice at the start: " << at_start << "\n"
        << program_report(*m_program);
    go_to_form();
    EXPECT_TRUE(wait_for_screen(
        m_window, [](Screenshot const& s) { return box_of(s, is_notice_box).right < 0; }, 10s))
        << "the notice at the start stayed once the user typed";

    answer_every_question();
    std::string const said = "cannot write " + (m_directory / "zhq96-AB.app").string() + ": Permission denied";
    std::string const failed = "The application was not saved: " + said;
    wait_for_prompt(4);
    EXPECT_TRUE(wait_for_screen(
        m_window, [&](Screenshot const& s) { return shows_notice(s, failed); }, 10s))
        << "no notice on the kept screen: " << failed << "\n"
        << program_report(*m_program);
    EXPECT_EQ(m_program->standard_error(), "zhqapp: " + said + "\n");
    ASSERT_TRUE(press("q"));
    EXPECT_EQ(exit_code(), 1);
    EXPECT_FALSE(application_written());
}

}  // namespace
