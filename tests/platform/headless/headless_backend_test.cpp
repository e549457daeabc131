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
    EXPECT_EQ(m_backend->retraces_on_its_clock(), 51u);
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
        {"after the last key", "k",
         [] {
             read_key();
             read_key();
         }},
    };
    for (auto const& [name, script, wait] : cases) {
        SCOPED_TRACE(name);
        m_err.str("");
        m_trace.str("");
        start(script);
        EXPECT_EQ(exit_code_of(wait), 3);
        EXPECT_EQ(m_err.str(), "zhqapp: the key script has no key left\n");
        EXPECT_TRUE(m_trace.str().ends_with("exit 3\n"));
    }
}

// A scripted close is asked for at its service call: counted from the last key, R retraces on, the C-th call
// from the last of them (or the first after, where that retrace has fewer calls).
TEST_F(HeadlessKeys, AScriptedCloseComesAtItsServiceCall) {
    struct Case {
        char const* script;
        int answered_at_call;  // setting the handler, then a loop that polls, reads a key it finds and waits
    };
    Case const cases[] = {
        {"{close}", 1},       // the handler's setting, the run's first service call
        {"{close 0 2}", 2},   // the first poll
        {"{close 3 1}", 7},   // the wait that completes the third retrace
        {"{close 3 2}", 8},   // the poll after it
        {"{close 2 5}", 7},   // the second retrace has two calls: the first of the third
        {"x{close 2 1}", 8},  // poll, wait, the poll that finds x, its read, then two retraces from there
    };
    for (auto const& [script, answered_at_call] : cases) {
        SCOPED_TRACE(script);
        start(script);
        static int closes;
        closes = 0;
        set_close_handler([] { ++closes; });
        int calls = 1;
        while (closes == 0 && calls < 20) {
            ++calls;
            if (key_waiting()) {
                if (closes != 0) break;
                ++calls;
                read_key();
                if (closes != 0) break;
            }
            if (closes != 0) break;
            ++calls;
            wait_retrace();
        }
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(calls, answered_at_call);
        set_close_handler(nullptr);
    }
}

TEST_F(HeadlessKeys, ABlockedReadWaitsForAScriptedClose) {
    start("a{close 500 1}");
    static bool closed;
    closed = false;
    set_close_handler([] { closed = true; });
    EXPECT_EQ(read_key(), 'a');
    EXPECT_FALSE(closed);
    try {
        read_key();
    } catch (ExitRequest const&) {}
    EXPECT_TRUE(closed);
    set_close_handler(nullptr);
}

}  // namespace
