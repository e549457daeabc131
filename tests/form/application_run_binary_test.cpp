// The whole program, headless: the intro ended by one key, the questionnaire typed from a key script, and the
// application file it leaves in the working directory. Through the real binary where the process's own end
// matters; in this process where a run shows the same.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/run_headless.h"
#include "support/test_helpers.h"

namespace {

namespace fs = std::filesystem;

FinishedRun run_with_keys(std::string const& keys, fs::path const& directory) {
    return run_binary({"--headless", "--keys", "x" + keys}, directory);
}

// Nick, initials, real name, e-mail, age, sex, position, experience with 80 characters of details, and 320
// characters of qualifications. Keys the fields do not take are mixed in.
std::string const full_application_keys =
    "Zo{Up}{code 200}{Tab}{code 127}rrx{Backspace}o{Enter}"  // nick
    "1{Enter}a{Enter}"                                       // first initial: a digit, then an empty answer
    "{code 225}{F1}b{Enter}"                                 // second initial
    "Ann Bee{Enter}"
    "ann@bee.example{Enter}"
    "23{Enter}"
    "f{Enter}"
    "g{Enter}c{Enter}"  // position: "g" is refused
    "y{Enter}"
    "Couriered for three groups, 1994 to 1996; ran a 2-node board {{BBS} & a #channel.{Enter}"
    "I keep my word, answer mail on time and never miss a meeting. Modem: 28.8k, 3 ne"
    "ts (EFnet too). Tested: 100% ~ it works.\"Quotes\", 'ticks', `grave`, *stars* + |p"
    "ipe|; [brackets] <angles> ^caret$ =eq? _under_score_ / back\\slash\\ done, all  ok"
    "Numbers: 0123456789; symbols !@#$%^&*()-The end of my three hundred twenty chars{Enter}"
    "k";

struct ApplicationCase {
    char const* name;
    std::string keys;
    char const* file;        // the expected file under tests/data/form, and the name it must have
    bool file_there_before;  // an older file of that name is replaced
};

ApplicationCase const application_cases[] = {
    {"with experience, full details and qualifications, lower-case initials", full_application_keys,
     "zhq96-AB.app", false},
    {"without experience; Esc as the closing key",
     "Q-Ball{Enter}Q{Enter}n{Enter}Quinn Noor{Enter}qn@example.net{Enter}123{Enter}m{Enter}F{Enter}n{Enter}"
     "I can trade fast and I know people who sell a lot.{Enter}{Esc}",
     "zhq96-QN.app", false},
    {"empty answers wherever the form takes them, over an older file",
     "{Enter}{Enter}e{Enter}e{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}a{Enter}{Enter}n{Enter}{Enter} ",
     "zhq96-EE.app", true},
};

TEST(ApplicationRun, TheFormWritesTheApplicationFile) {
    for (ApplicationCase const& c : application_cases) {
        SCOPED_TRACE(c.name);
        fs::path const directory = scratch_directory("application-run");
        if (c.file_there_before) {
            std::ofstream older(directory / c.file, std::ios::binary);
            older << std::string(2000, '#') << "\r\n";
        }

        FinishedRun const run = run_with_keys(c.keys, directory);

        EXPECT_EQ(run.exit_code, 0) << run.standard_error;
        EXPECT_EQ(entries_of(directory), std::set<std::string>{c.file});
        EXPECT_EQ(read_file(directory / c.file), read_file(fs::path(ZHQ_TEST_DATA) / "form" / c.file));
        // The normal end, with its closing message.
        EXPECT_NE(run.trace.find("DCC your application to an op on #zhq!"), std::string::npos);
    }
}

// Every text field typed past its end: each further key replaces its last character, so a field of capacity n
// keeps its first n - 1 characters and the last one typed. The one-letter fields take a second letter the same
// way.
TEST(ApplicationRun, EveryFieldKeepsAsManyCharactersAsItHoldsAndTheLastOneTyped) {
    std::string const details[] = {"Ran a board for two years and couriered ",
                                   "for three groups; modem 28.8k, 3 nets & ", "more!"};
    std::string const qualifications[] = {
        "I answer mail on time, keep my word and ", "never miss a meeting of the group. I can",
        " trade fast, I know people who sell a lo", "t, and I have run a two-node board for y",
        "ears. I have couriered for three groups ", "since 1994, and I know the scene well. T",
        "hat is why I should be a member of ZHQ: ", "I will work hard for it, you have my wor",
        "d on that."};
    std::string keys = "x"
                       "abcdefghijklmnopqrstuvwxyz{Enter}"   // nick: 26 keys into 22 positions
                       "pq{Enter}rs{Enter}"                  // the initials
                       "Real Name Typed Past Its End{Enter}"  // 28 into 22
                       "someone@example.invalid.org{Enter}"   // 27 into 22
                       "1234{Enter}"                          // age: 4 into 2
                       "mf{Enter}"                            // sex
                       "ab{Enter}"                            // position
                       "ny{Enter}";                           // experience
    for (std::string const& piece : details) keys += piece;  // 85 into 80
    keys += "{Enter}";
    for (std::string const& piece : qualifications) keys += piece;  // 330 into 320
    keys += "{Enter}k";
    ScratchWorkingDirectory const directory("application-full-fields");

    FinishedRun const run = run_in_process(keys);

    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    EXPECT_EQ(entries_of(directory.path()), std::set<std::string>{"zhq96-QS.app"});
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
        ScratchWorkingDirectory const directory("application-esc");

        FinishedRun const run = run_in_process("x" + keys);

        EXPECT_EQ(run.exit_code, 0) << run.standard_error;
        EXPECT_TRUE(run.standard_output.ends_with("\nWhat, no app??\r\n"));
        EXPECT_TRUE(entries_of(directory.path()).empty());
        EXPECT_EQ(run.screen_dump, screen_dump_with({"", "What, no app??"}));
    }
}

TEST(ApplicationRun, AnApplicationThatCannotBeWrittenEndsWithCode1AndNoFile) {
    struct Case {
        char const* name;
        void (*make_obstacle)(fs::path const&);
        std::set<std::string> left;
    };
    Case const cases[] = {
        {"a directory in the way", [](fs::path const& name) { fs::create_directory(name); }, {"zhq96-AB.app"}},
        {"a disk that is full", [](fs::path const& name) { fs::create_symlink("/dev/full", name); }, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path const directory = scratch_directory("application-refused");
        c.make_obstacle(directory / "zhq96-AB.app");

        FinishedRun const run = run_with_keys(full_application_keys, directory);

        EXPECT_EQ(run.exit_code, 1) << run.standard_error;
        EXPECT_TRUE(run.standard_output.ends_with(
            "\nApp could not be created!\r\nCheck HD space and write-protect tabs.\r\n"));
        EXPECT_EQ(run.screen_dump,
                  screen_dump_with({"", "App could not be created!", "Check HD space and write-protect tabs."}));
        EXPECT_EQ(entries_of(directory), c.left);
        if (!c.left.empty()) {
            EXPECT_TRUE(fs::is_empty(directory / "zhq96-AB.app"));
        }
        EXPECT_EQ(run.trace.find("DCC your application to an op on #zhq!"), std::string::npos);
    }
}

}  // namespace
