// What the user types in the window reaches the program as the PC's keyboard would give it: each key once, in
// order; a held key repeating; the back-end's own keys never.

#include <gtest/gtest.h>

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

}  // namespace
