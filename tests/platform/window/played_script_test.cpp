// A key script played in the window: the run goes as the same script's headless run goes, in real time, and
// once the script is over the keyboard is the user's.

#include <gtest/gtest.h>

#include <thread>

#include "support/program_process.h"
#include "window_run.h"

namespace {

constexpr char const* whole_application =
    "{wait 140}x{wait 20}Ann{Enter}a{Enter}b{Enter}Ann Bee{Enter}ann@bee.example{Enter}23{Enter}f{Enter}g{Enter}"
    "c{Enter}n{Enter}{wait 10}Just because.{Enter}{wait 35}k";

class PlayingAScript : public InAWindow {
protected:
    std::vector<std::string> extra_arguments() const override { return {"--keys", script()}; }
    virtual std::string script() const { return whole_application; }

    // The trace is written out as its buffer fills, and whole at the run's end.
    void wait_for_trace_ending(std::string const& end) {
        ASSERT_TRUE(wait_until([&] { return read_file(trace_file()).ends_with(end); }, 60s))
            << "the trace never ended with " << end << ":\n"
            << read_file(trace_file());
    }

    // The same script's headless run, in a directory of its own.
    CommandOutcome headless_run(std::string const& keys) {
        std::filesystem::path const headless = m_directory / "headless";
        std::filesystem::create_directories(headless);
        return run_command(ZHQAPP_BINARY, {"--headless", "--keys", keys, "--trace", "trace.txt"}, headless, headless);
    }
};

TEST_F(PlayingAScript, GivesTheTraceAndFileOfTheHeadlessRun) {
    wait_for_trace_ending("exit 0\n");
    ASSERT_TRUE(press("q"));  // the last screen, as after any run
    EXPECT_EQ(exit_code(), 0);
    CommandOutcome const headless = headless_run(whole_application);
    EXPECT_EQ(headless.exit_code, 0);
    EXPECT_EQ(read_file(trace_file()), read_file(m_directory / "headless" / "trace.txt"));
    EXPECT_EQ(read_file(m_directory / "zhq96-AB.app"), read_file(m_directory / "headless" / "zhq96-AB.app"));
    EXPECT_EQ(m_program->standard_output(), headless.standard_output);
}

class TypingAfterAScript : public PlayingAScript {
protected:
    std::string script() const override { return "{wait 100}x{wait 10}Ann"; }
};

TEST_F(TypingAfterAScript, TheKeyboardIsTheUsersOnceItEnds) {
    ASSERT_TRUE(wait_for_screen(
        m_window, [](Screenshot const& s) { return shows_warm_text(s, nick_prompt); }, 30s))
        << "the form never asked for the nick";
    std::this_thread::sleep_for(1s);  // the script's "Ann" takes a quarter of that
    ASSERT_TRUE(type("ie") && press("Escape"));
    wait_for_trace_ending("exit 0\n");
    ASSERT_TRUE(press("q"));
    EXPECT_EQ(exit_code(), 0);
    std::string const trace = read_file(trace_file());
    EXPECT_NE(trace.find("field Annie\n"), std::string::npos) << trace;
    EXPECT_TRUE(m_program->standard_output().ends_with("\nWhat, no app??\r\n"));
}

}  // namespace
