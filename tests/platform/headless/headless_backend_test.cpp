/*
 * Runs key scripts through the headless back-end and the machine's own key calls, with time
 * counted in retraces instead of by a clock. The fixture installs a back-end for a script, and the
 * tests then poll or block as a program would and look at the keys, the trace and the messages.
 */
#include "platform/headless/headless_backend.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "platform/machine.h"
#include "support/test_helpers.h"

namespace {

class HeadlessKeys : public ::testing::Test {
protected:
    void start(std::string_view script) {
        m_backend = std::make_unique<HeadlessBackend>(parse_key_script(script), m_out);
        install_machine(*m_backend, {&m_trace, nullptr, &m_err});
    }

    // Polls as an animation loop does, a retrace between polls; how many polls found nothing.
    static int polls_until_key() {
        // A key that is already there costs no retrace, so the count equals the retraces the key
        // was held back: 1 by default, 100 after {wait 100}, 0 after {wait 0}.
        int empty_polls = 0;
        while (!key_waiting()) {
            ++empty_polls;
            wait_retrace();
        }
        return empty_polls;
    }

    // Declared before the back-end, which is given m_out, so that the streams are destroyed after
    // it.
    std::ostringstream m_out, m_err, m_trace;
    std::unique_ptr<HeadlessBackend> m_backend;
};

TEST_F(HeadlessKeys, AKeyComesOnceTheProgramHasWaitedItsDelay) {
    start("a{wait 100}b{wait 0}c");
    EXPECT_EQ(polls_until_key(), 1);
    EXPECT_EQ(read_key(), 'a');
    EXPECT_EQ(polls_until_key(), 100);
    EXPECT_EQ(read_key(), 'b');
    EXPECT_EQ(polls_until_key(), 0);
    EXPECT_EQ(read_key(), 'c');
}

TEST_F(HeadlessKeys, ReadKeyLetsTimePassWithoutRetracesOfTheProgram) {
    start("{wait 50}x{Enter}");
    EXPECT_EQ(read_key(), 'x');
    EXPECT_EQ(read_key(), 13);
    // 50 for the x and the default 1 for Enter. The blocked reads pass these retraces themselves,
    // and the trace shows none of them.
    EXPECT_EQ(m_backend->retraces_passed(), 51u);
    EXPECT_EQ(m_trace.str(), "key 120\nkey 13\n");
}

TEST_F(HeadlessKeys, AKeyStaysInTheBufferUntilRead) {
    start("{wait 0}q");
    EXPECT_TRUE(key_waiting());
    EXPECT_TRUE(key_waiting());
    EXPECT_EQ(read_key(), 'q');
}

TEST_F(HeadlessKeys, ASinglePollOfAFinishedScriptFindsNothing) {
    start("");
    EXPECT_FALSE(key_waiting());
    // No retrace lies between the two polls, so the run goes on; polling past one ends it, as the
    // next test shows.
    EXPECT_FALSE(key_waiting());
    EXPECT_TRUE(m_err.str().empty());
}

TEST_F(HeadlessKeys, WaitingOnWithNoKeyLeftEndsTheRunWithCode3) {
    struct Case {
        char const* name;
        std::string_view script;
        std::function<void()> wait;
    };
    Case const cases[] = {
        {"polling past a retrace", "", [] { polls_until_key(); }},
        {"blocking in read_key", "", [] { read_key(); }},
        {"after the last key", "k", [] { read_key(); read_key(); }},
    };
    for (auto const& [name, script, wait] : cases) {
        SCOPED_TRACE(name);
        // The cases share the fixture's streams, so what the previous case wrote has to go first.
        m_err.str("");
        m_trace.str("");
        start(script);
        EXPECT_EQ(exit_code_of(wait), 3);
        EXPECT_EQ(m_err.str(), "zhqapp: the key script has no key left\n");
        EXPECT_TRUE(m_trace.str().ends_with("exit 3\n"));
    }
}

}  // namespace
