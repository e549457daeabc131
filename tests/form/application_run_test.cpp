// The whole program in this process, headless: the intro ended by one key, the questionnaire typed from a key
// script, and the application file it leaves in the working directory (or does not).

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/run_headless.h"
#include "support/test_helpers.h"

namespace {

// Plays key scripts through run_in_process and checks what is left behind: exit code, output,
// final screen and directory contents. One test overfills the fields and compares the application
// file byte for byte; the other presses Esc at different questions and expects a closing message
// but no file. Both make a scratch directory before the run, because the program writes into the
// current one.
TEST(ApplicationRun, EveryFieldKeepsAsManyCharactersAsItHoldsAndTheLastOneTyped) {
    // Pieces of 40 characters, the width at which the file wraps long answers, so each full piece
    // reappears below as one line.
    std::string const details[] = {"Ran a board for two years and couriered ",
                                   "for three groups; modem 28.8k, 3 nets & ", "more!"};
    std::string const qualifications[] = {"I answer mail on time, keep my word and ",
                                          "never miss a meeting of the group. I can",
                                          " trade fast, I know people who sell a lo",
                                          "t, and I have run a two-node board for y",
                                          "ears. I have couriered for three groups ",
                                          "since 1994, and I know the scene well. T",
                                          "hat is why I should be a member of ZHQ: ",
                                          "I will work hard for it, you have my wor",
                                          "d on that."};
    // The order must follow the questions, since a missing Enter would push later answers into the
    // wrong field. One-letter fields keep the last letter, as a capital: "pq" gives Q, "ab" gives
    // B (Trader), and "ny" gives Y, which is what opens the details question.
    std::string keys =
        "x"
        "abcdefghijklmnopqrstuvwxyz{Enter}"                  // nick: 26 keys into 22 positions
        "pq{Enter}rs{Enter}"                                 // the initials
        "Real Name Typed Past Its End{Enter}"                // 28 into 22
        "someone@example.invalid.org{Enter}"                 // 27 into 22
        "1234{Enter}"                                        // age: 4 into 2
        "mf{Enter}"                                          // sex
        "ab{Enter}"                                          // position
        "ny{Enter}";                                         // experience
    for (std::string const& piece : details) keys += piece;  // 85 into 80
    keys += "{Enter}";
    for (std::string const& piece : qualifications) keys += piece;  // 330 into 320
    // The k answers the wait after the closing line; without it the script would run out before
    // the program ends.
    keys += "{Enter}k";
    ScratchWorkingDirectory const directory("application-full-fields");

    FinishedRun const run = run_in_process(keys);

    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    // Exactly one file, named after the two initials Q and S.
    EXPECT_EQ(entries_of(directory.path()), std::set<std::string>{"zhq96-QS.app"});
    // A full field keeps its earlier characters and overwrites the last position: "1234" in two
    // positions ends as 14, and the 320th qualifications character, r, ends as the full stop typed
    // last.
    std::vector<std::string> const expected = {
        "ZHQ Applicant",
        "-------------",
        " NiCK: abcdefghijklmnopqrstuz",
        " NaME: Real Name Typed Past d",
        "EMaiL: someone@example.invalg",
        "  aGE: 14",
        "  SeX: F",
        "  JoB: Trader",
        "Experience? Y",
        "Details: Ran a board for two years and couriered ",
        "         for three groups; modem 28.8k, 3 nets &!",
        "Qualifications:",
        "     I answer mail on time, keep my word and ",
        "     never miss a meeting of the group. I can",
        "      trade fast, I know people who sell a lo",
        "     t, and I have run a two-node board for y",
        "     ears. I have couriered for three groups ",
        "     since 1994, and I know the scene well. T",
        "     hat is why I should be a member of ZHQ: ",
        "     I will work hard for it, you have my wo.",
    };
    std::string file;
    for (std::string const& line : expected) file += line + "\r\n";
    EXPECT_EQ(read_file(directory.path() / "zhq96-QS.app"), file);
}

TEST(ApplicationRun, EscInAnyFieldEndsWithoutAFile) {
    std::string const to_position = "nick{Enter}a{Enter}b{Enter}name{Enter}mail{Enter}20{Enter}m{Enter}";
    // Full fields and repeated questions are included because Esc must end the program there too,
    // not be typed over the last character or refused like a wrong letter.
    std::pair<char const*, std::string> const cases[] = {
        {"in the nick", "{Esc}"},
        {"in a full nick", "abcdefghijklmnopqrstuvwxyz{Esc}"},
        {"in the first initial", "nick{Enter}{Esc}"},
        {"in the second initial, with the first given", "nick{Enter}a{Enter}b{Esc}"},
        {"in the position", to_position + "{Esc}"},
        {"in the position, after a refused letter", to_position + "z{Enter}{Esc}"},
        {"in the details", to_position + "a{Enter}y{Enter}some detail{Esc}"},
        {"in the qualifications", to_position + "a{Enter}n{Enter}why not{Esc}"},
    };
    for (auto const& [where, keys] : cases) {
        SCOPED_TRACE(where);
        // Made anew for each case, so the emptiness check concerns this run alone.
        ScratchWorkingDirectory const directory("application-esc");

        FinishedRun const run = run_in_process("x" + keys);

        EXPECT_EQ(run.exit_code, 0) << run.standard_error;
        EXPECT_TRUE(run.standard_output.ends_with("\nWhat, no app??\r\n"));
        EXPECT_TRUE(entries_of(directory.path()).empty());
        // The message's leading newline leaves the top screen row blank.
        EXPECT_EQ(run.screen_dump, screen_dump_with({"", "What, no app??"}));
    }
}

}  // namespace
