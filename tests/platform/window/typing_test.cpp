// What the user types in the window reaches the program as the PC's keyboard would give it: each key once, in
// order; a held key repeating; the back-end's own keys never.

#include <gtest/gtest.h>

#include <thread>

#include "window_run.h"

namespace {

TEST_F(InAWindow, TypesAWholeApplication) {
    go_to_form();
    ASSERT_TRUE(press("F12"));  // a screenshot, which the program never sees
    answer_the_form();
    ASSERT_TRUE(type("x"));
    leave_the_last_screen(8);
    EXPECT_EQ(exit_code(), 0);

    std::string const application = read_file(m_directory / "zhq96-AB.app");
    for (char const* line :
         {" NiCK: tester\r\n", " NaME: Real Name\r\n", "EMaiL: me@example.org\r\n", "  aGE: 27\r\n", "  SeX: M\r\n",
          "  JoB: Courier\r\n", "Experience? N\r\n", "Qualifications:\r\n     I like plasma\r\n"}) {
        EXPECT_NE(application.find(line), std::string::npos) << line << "in:\n" << application;
    }
    EXPECT_TRUE(m_program->standard_output().ends_with("DCC your application to an op on #zhq!\r\n"));

    // Each key arrived exactly once and in order; F12 did not reach the program.
    std::vector<std::string> const expected =
        key_lines_for(" tester\ra\rb\rReal Name\rme@example.org\r27\rm\ra\rn\rI like plasma\rx");
    EXPECT_EQ(lines_starting(read_file(trace_file()), "key "), expected);

    EXPECT_TRUE(std::filesystem::exists(m_directory / "zhqapp-0001.png")) << "F12 saved no picture";
}

TEST_F(InAWindow, AHeldKeyRepeats) {
    go_to_form();
    ASSERT_TRUE(xdotool("keydown x sleep 1.5 keyup x"));
    ASSERT_TRUE(press("Escape"));
    leave_the_last_screen(3);
    EXPECT_EQ(exit_code(), 0);
    // The X server repeats a held key 25 times a second after 660 ms: some 20 times here.
    EXPECT_GE(lines_starting(read_file(trace_file()), "key 120").size(), 5u);
}

// A German keyboard, whose ´, ` and ^ are dead keys: they type nothing of their own, only the letter that X's
// input method makes of them and the key after them.
class OnAGermanKeyboard : public InAWindow {
    std::string keyboard_layout() const override { return "de"; }
};

TEST_F(OnAGermanKeyboard, ADeadKeyGivesOnlyTheLetterItMakes) {
    // In the intro, which any key ends: a dead key alone does not.
    wait_for_intro();
    ASSERT_TRUE(press("dead_acute"));
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(shows_plasma(capture_window(m_window), filling_960_by_720)) << "a dead key alone ended the intro";
    ASSERT_TRUE(press("e"));
    ASSERT_TRUE(wait_for_screen(
        m_window, [](Screenshot const& s) { return shows_warm_text(s, nick_prompt); }, 30s))
        << "the form never asked for the nick";
    struct Composed {
        char const* keys;
        char cp437;
    };
    std::string expected = "\x82";  // the é that ended the intro
    for (Composed const& c : {Composed{"dead_acute e", '\x82'}, Composed{"dead_circumflex e", '\x88'},
                              Composed{"dead_grave a", '\x85'}, Composed{"dead_acute E", '\x90'}}) {
        ASSERT_TRUE(press(c.keys)) << c.keys;
        expected += c.cp437;
    }
    ASSERT_TRUE(press("Escape"));
    leave_the_last_screen(3);
    EXPECT_EQ(exit_code(), 0);
    // é, ê, à and É in code page 437, each once, and nothing for the dead keys themselves.
    EXPECT_EQ(lines_starting(read_file(trace_file()), "key "), key_lines_for(expected + "\x1b"));
}

}  // namespace
