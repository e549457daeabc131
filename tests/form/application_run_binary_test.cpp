// The whole program through its real binary, headless: the intro ended by one key, the questionnaire typed
// from a key script, and the application file it leaves in the working directory, where the process's own end
// matters.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "support/run_headless.h"
#include "support/small_disk.h"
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
    {"with experience, full details and qualifications, lower-case initials", full_application_keys, "zhq96-AB.app",
     false},
    {"without experience; Esc as the closing key",
     "Q-Ball{Enter}Q{Enter}n{Enter}Quinn Noor{Enter}qn@example.net{Enter}123{Enter}m{Enter}F{Enter}n{Enter}"
     "I can trade fast and I know people who sell a lot.{Enter}{Esc}",
     "zhq96-QN.app", false},
    {"empty answers wherever the form takes them, over an older file",
     "{Enter}{Enter}e{Enter}e{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}a{Enter}{Enter}n{Enter}{Enter} ", "zhq96-EE.app",
     true},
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
TEST(ApplicationRun, AnApplicationThatCannotBeWrittenEndsWithCode1AndLeavesWhatHadItsName) {
    std::string const older = "ZHQ Applicant\r\n-------------\r\n NiCK: older\r\n";
    struct Case {
        char const* name;
        bool on_full_disk;  // an older file of that name on a disk with no room left; else a directory in the way
    };
    Case const cases[] = {{"a directory in the way", false}, {"a full disk", true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<SmallDisk> disk;
        fs::path directory;
        if (c.on_full_disk) {
            disk.emplace("application-refused-disk", 64 * 1024);
            if (!disk->mounted()) GTEST_SKIP() << disk->why_not();
            directory = disk->path();
            std::ofstream(directory / "zhq96-AB.app", std::ios::binary) << older;
            disk->fill();
        } else {
            directory = scratch_directory("application-refused");
            fs::create_directory(directory / "zhq96-AB.app");
        }
        std::set<std::string> const before = entries_of(directory);

        FinishedRun const run = run_with_keys(full_application_keys, directory);

        EXPECT_EQ(run.exit_code, 1) << run.standard_error;
        EXPECT_TRUE(
            run.standard_output.ends_with("\nApp could not be created!\r\nCheck HD space and write-protect tabs.\r\n"));
        EXPECT_EQ(run.screen_dump,
                  screen_dump_with({"", "App could not be created!", "Check HD space and write-protect tabs."}));
        EXPECT_EQ(entries_of(directory), before);
        if (c.on_full_disk) {
            EXPECT_EQ(read_file(directory / "zhq96-AB.app"), older);
        } else {
            EXPECT_TRUE(fs::is_empty(directory / "zhq96-AB.app"));
        }
        EXPECT_EQ(run.trace.find("DCC your application to an op on #zhq!"), std::string::npos);
    }
}

}  // namespace
