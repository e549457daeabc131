// What the user typed into the window, saved with --save-keys, plays the same run again headless: the same
// application, trace, output and exit code, however the run ended; on the Node build too, where it is made.

#include <gtest/gtest.h>

#include "support/program_process.h"
#include "window_run.h"

namespace {

// Runs the program in a window with its keys and frames being saved, ends it in one of five ways,
// then feeds the saved keys to fresh headless runs and compares what they leave behind. The
// fixture adds the recording arguments, and the parameter picks both how the run is driven and
// which exit code is expected. The window run has to be over before its files are read, because
// they are the reference for every replay. Each replay works in its own subfolder, so its output
// never overwrites that reference.
enum class Ending { application, escape, sigterm_in_the_form, sigint_in_the_intro, close_button_in_the_intro };

void PrintTo(Ending ending, std::ostream* out) { *out << static_cast<int>(ending); }

class SavedKeysOfAWindow : public InAWindow, public ::testing::WithParamInterface<Ending> {
protected:
    std::vector<std::string> extra_arguments() const override {
        return {"--save-keys", "saved.keys", "--record", "frames"};
    }

    // Once the run has ended (its trace says so), a key leaves the last screen; one typed before would be the
    // program's.
    void leave_once_ended() {
        // Waits for code 0 only, so it suits just the endings where the program finishes by
        // itself. A failed assertion here returns from this helper, not from the test that called
        // it.
        ASSERT_TRUE(wait_until([&] { return read_file(trace_file()).ends_with("exit 0\n"); }, 60s));
        ASSERT_TRUE(press("q"));
    }
};

TEST_P(SavedKeysOfAWindow, PlayTheRunAgainHeadless) {
    // Expected of the window run and of each replay alike. Endings that leave it alone expect 0.
    int expected_code = 0;
    switch (GetParam()) {
    case Ending::application:
        go_to_form();
        answer_the_form();
        ASSERT_TRUE(type("x"));
        leave_once_ended();
        break;
    case Ending::escape:
        go_to_form();
        ASSERT_TRUE(type("half") && press("Escape"));
        leave_once_ended();
        break;
    case Ending::sigterm_in_the_form:
        go_to_form();
        ASSERT_TRUE(type("half a nick"));
        m_program->signal(SIGTERM);
        // 128 plus the signal's number: 15 for SIGTERM gives 143, and 2 for SIGINT below gives
        // 130. The replay is sent no signal yet must end with the same code, so the saved file has
        // to carry the ending as well as the keys.
        expected_code = 143;
        break;
    case Ending::sigint_in_the_intro:
        wait_for_intro();
        m_program->signal(SIGINT);
        expected_code = 130;
        break;
    case Ending::close_button_in_the_intro:
        wait_for_intro();
        close_window(m_window);
        break;
    }
    ASSERT_EQ(exit_code(), expected_code) << m_program->standard_error();
    std::string const saved = read_file(m_directory / "saved.keys");
    ASSERT_FALSE(saved.empty());

    std::vector<std::filesystem::path> builds = {ZHQAPP_BINARY};
    if (std::filesystem::exists(ZHQAPP_NODE_BINARY)) builds.push_back(ZHQAPP_NODE_BINARY);
    for (std::filesystem::path const& build : builds) {
        SCOPED_TRACE(build.string());
        // Directly under the test's directory, which is what makes ../saved.keys below resolve.
        std::filesystem::path const replay = m_directory / ("replay-" + build.filename().string());
        std::filesystem::create_directories(replay);
        CommandOutcome const outcome = run_command(
            build, {"--headless", "--keys-file", "../saved.keys", "--trace", "trace.txt", "--record", "frames"}, replay,
            replay);
        EXPECT_EQ(outcome.exit_code, expected_code) << outcome.standard_error << "saved:\n" << saved;
        EXPECT_EQ(read_file(replay / "trace.txt"), read_file(trace_file())) << "saved:\n" << saved;
        EXPECT_EQ(outcome.standard_output, m_program->standard_output());
        EXPECT_EQ(read_file(replay / "zhq96-AB.app"), read_file(m_directory / "zhq96-AB.app"));
        // Equal contents do not show that an application was written at all; only the ending that
        // completes the form may leave one.
        EXPECT_EQ(std::filesystem::exists(replay / "zhq96-AB.app"), GetParam() == Ending::application);
        // The same frames, byte for byte where the PNGs come from the same encoder (the Node build has its own).
        if (build != ZHQAPP_BINARY) continue;
        std::size_t frames = 0;
        for (auto const& entry : std::filesystem::directory_iterator(m_directory / "frames")) {
            ++frames;
            // Compared inside EXPECT_TRUE so that a mismatch prints the frame's name and not the
            // PNG's bytes.
            EXPECT_TRUE(read_file(replay / "frames" / entry.path().filename()) == read_file(entry.path()))
                << entry.path().filename();
        }
        // The loop finds frames the replay lacks or draws differently; equal counts also rule out
        // extra ones.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(replay / "frames"),
                                std::filesystem::directory_iterator()),
                  static_cast<std::ptrdiff_t>(frames));
    }
}

INSTANTIATE_TEST_SUITE_P(Ending, SavedKeysOfAWindow,
                         ::testing::Values(Ending::application, Ending::escape, Ending::sigterm_in_the_form,
                                           Ending::sigint_in_the_intro, Ending::close_button_in_the_intro),
                         [](auto const& info) {
                             // GoogleTest needs these names unique and without spaces or
                             // punctuation.
                             switch (info.param) {
                             case Ending::application: return std::string("AWholeApplication");
                             case Ending::escape: return std::string("EscInAField");
                             case Ending::sigterm_in_the_form: return std::string("SigtermInTheForm");
                             case Ending::sigint_in_the_intro: return std::string("SigintInTheIntro");
                             case Ending::close_button_in_the_intro: return std::string("TheCloseButtonInTheIntro");
                             }
                             return std::string();
                         });

}  // namespace
