// --save-keys: the keys a run took, saved as a key script, play the same run again.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/run_headless.h"

namespace {

namespace fs = std::filesystem;

std::string application_in(fs::path const& directory) {
    for (auto const& entry : fs::directory_iterator(directory)) {
        if (entry.path().extension() == ".app")
            return entry.path().filename().string() + "\n" + read_file(entry.path());
    }
    return {};
}

// Each run saved and played again from its saved keys: the same code, output, trace, screen and application;
// and the script saved by the replay is the one it played.
TEST(SavedKeys, PlayTheRunAgain) {
    struct Case {
        char const* name;
        std::string script;
        int exit_code;
    };
    std::string const whole_application = read_file(fs::path(ZHQ_TEST_DATA) / "form" / "zhq96-AB.keys");
    Case const cases[] = {
        {"a whole application, the intro kept up a while", "{wait 300}" + whole_application, 0},
        {"Esc in a field", "{wait 90}x{wait 5}ab{wait 40}{Esc}", 0},
        {"keys typed while the panels melt", "{wait 20}xab{wait 0}c{Enter}\nd", 3},
        {"the close button in the intro, after a show", "{close 40 2}", 0},
        {"SIGTERM in the intro, at its retrace wait", "{signal 15 41 1}", 143},
        {"SIGINT while the panels melt", "{wait 30}x{signal 2 20 1}", 130},
        {"the close button in a field", "{wait 30}x{wait 300}ab{close}", 0},
        {"the script running out in the intro", "", 3},
        {"the script running out in a field", "{wait 30}x", 3},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path const first = scratch_directory("saved-keys-first");
        fs::path const again = scratch_directory("saved-keys-again");
        fs::path const saved = scratch_directory("saved-keys") / "saved.keys";
        fs::path const saved_again = saved.parent_path() / "again.keys";
        std::ofstream(saved.parent_path() / "script.keys", std::ios::binary) << c.script;
        FinishedRun const run = run_binary({"--headless", "--keys-file", (saved.parent_path() / "script.keys").string(),
                                            "--save-keys", saved.string()},
                                           first);
        FinishedRun const replay =
            run_binary({"--headless", "--keys-file", saved.string(), "--save-keys", saved_again.string()}, again);
        EXPECT_EQ(run.exit_code, c.exit_code) << run.standard_error;
        EXPECT_EQ(replay.exit_code, run.exit_code);
        EXPECT_EQ(replay.standard_output, run.standard_output);
        EXPECT_EQ(replay.standard_error, run.standard_error);
        EXPECT_EQ(replay.trace, run.trace);
        EXPECT_EQ(replay.screen_dump, run.screen_dump);
        EXPECT_EQ(application_in(again), application_in(first));
        EXPECT_EQ(read_file(saved_again), read_file(saved));
        std::string const script = read_file(saved);
        EXPECT_TRUE(script.empty() || script.ends_with("\n")) << script;
    }
}

// A saved script is a script a person can read: a field a line, the close where the run had it.
TEST(SavedKeys, AreOneFieldALineWithTheCloseLast) {
    fs::path const directory = scratch_directory("saved-keys-lines");
    FinishedRun const run =
        run_binary({"--headless", "--keys", "{wait 50}x{wait 300}Ann{Enter}B{wait 9}ob{Enter}{close}", "--save-keys",
                    (directory / "saved.keys").string()},
                   directory);
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    EXPECT_EQ(read_file(directory / "saved.keys"), "{wait 50}x{wait 300}Ann{Enter}\nB{wait 9}ob{Enter}\n{close 0 1}\n");
}

// A path that cannot be written is refused before anything runs: no application, nothing else written.
TEST(SavedKeys, APathThatCannotBeWrittenIsRefusedBeforeTheRun) {
    fs::path const directory = scratch_directory("saved-keys-refused");
    std::string const whole_application = read_file(fs::path(ZHQ_TEST_DATA) / "form" / "zhq96-AB.keys");
    FinishedRun const run = run_binary(
        {"--headless", "--keys", whole_application, "--save-keys", (directory / "missing" / "saved.keys").string()},
        directory);
    EXPECT_EQ(run.exit_code, 4);
    EXPECT_EQ(run.standard_error, "zhqapp: cannot write the saved keys " +
                                      (directory / "missing" / "saved.keys").string() +
                                      ": No such file or directory\n");
    EXPECT_EQ(application_in(directory), "");
    EXPECT_EQ(run.trace, "");
}

}  // namespace
