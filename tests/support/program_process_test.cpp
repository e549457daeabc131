// The one way the tests start a program: what it is given at its start, what it says when a start fails, and
// how it tells the way a program ended. A shell stands in for the program, so that each case sees its own start.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/program_process.h"
#include "support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

ProgramStart shell(std::string const& command, fs::path const& directory) {
    return {"/bin/sh", {"-c", command}, directory, directory};
}

TEST(SpawnedProgram, SaysHowTheProgramEnded) {
    struct Row {
        char const* command;
        int code;  // as wait_for_exit gives it
        char const* state;
    };
    Row const rows[] = {
        {"exit 0", 0, "ended with exit code 0"},
        {"exit 3", 3, "ended with exit code 3"},
        {"kill -TERM $$", -SIGTERM, "ended by signal 15 (SIGTERM)"},
        {"kill -KILL $$", -SIGKILL, "ended by signal 9 (SIGKILL)"},
    };
    fs::path const directory = scratch_directory("process-ended");
    for (Row const& row : rows) {
        SCOPED_TRACE(row.command);
        SpawnedProgram program(shell(row.command, directory));
        ASSERT_TRUE(program.started()) << program.state();
        EXPECT_EQ(program.wait_for_exit(10s), row.code);
        EXPECT_FALSE(program.running());
        EXPECT_EQ(program.state(), row.state);
    }

    SpawnedProgram sleeper(shell("exec sleep 10", directory));
    EXPECT_EQ(sleeper.wait_for_exit(20ms), std::nullopt);
    EXPECT_TRUE(sleeper.running());
    EXPECT_EQ(sleeper.state(), "running");
    sleeper.signal(SIGINT);
    EXPECT_EQ(sleeper.wait_for_exit(10s), -SIGINT);
    EXPECT_EQ(sleeper.state(), "ended by signal 2 (SIGINT)");
}

TEST(SpawnedProgram, AStartThatFailsIsSaidAndNothingRuns) {
    fs::path const directory = scratch_directory("process-not-started");
    struct Row {
        ProgramStart start;
        char const* state;
    };
    Row const rows[] = {
        {{directory / "missing-program", {}, directory, directory},
         "not started (cannot execute the program: No such file or directory)"},
        {{"/bin/true", {}, directory / "missing-directory", directory},
         "not started (cannot change to the working directory: No such file or directory)"},
        {{"/bin/true", {}, directory, directory / "missing-outputs"},
         "not started (cannot open its standard output: No such file or directory)"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.state);
        SpawnedProgram program(row.start);
        EXPECT_FALSE(program.started());
        EXPECT_FALSE(program.running());
        EXPECT_EQ(program.state(), row.state);
    }
    CommandOutcome const outcome = run_command(directory / "missing-program", {}, directory, directory);
    EXPECT_EQ(outcome.exit_code, -1);
}

TEST(SpawnedProgram, RunsWhereAndWithWhatItIsGiven) {
    fs::path const directory = scratch_directory("process-given");
    fs::create_directory(directory / "work");
    // In the working directory, with nothing on standard input.
    SpawnedProgram program(shell("pwd; cat; echo said >&2", directory / "work"));
    EXPECT_EQ(program.wait_for_exit(10s), 0);
    EXPECT_EQ(program.standard_output(), (directory / "work").string() + "\n");
    EXPECT_EQ(program.standard_error(), "said\n");

    // A given variable in place of the test's own, not beside it (a shell would hide a second one).
    setenv("ZHQ_PROCESS_TEST", "the test's own", 1);
    ProgramStart environment{"/usr/bin/env", {}, directory, directory};
    environment.environment = {"ZHQ_PROCESS_TEST=given", "ZHQ_PROCESS_TEST_ADDED=added"};
    SpawnedProgram printer(environment);
    EXPECT_EQ(printer.wait_for_exit(10s), 0);
    unsetenv("ZHQ_PROCESS_TEST");
    std::string ours;
    for (std::string const& line : lines_of(printer.standard_output())) {
        if (line.starts_with("ZHQ_PROCESS_TEST")) ours += line + "\n";
    }
    EXPECT_EQ(ours, "ZHQ_PROCESS_TEST=given\nZHQ_PROCESS_TEST_ADDED=added\n");

    ProgramStart into_file = shell("echo elsewhere", directory);
    into_file.standard_output = directory / "chosen";
    SpawnedProgram chosen(into_file);
    EXPECT_EQ(chosen.wait_for_exit(10s), 0);
    EXPECT_EQ(read_file(directory / "chosen"), "elsewhere\n");
}

TEST(SpawnedProgram, StartsAsACarelessOrUnusualCallerWould) {
    fs::path const directory = scratch_directory("process-unusual");

    // Standard output a pipe without reader: the shell's first write ends it by SIGPIPE.
    ProgramStart reader_gone = shell("echo lost; echo unreached >&2", directory);
    reader_gone.standard_output_reader_gone = true;
    SpawnedProgram pipe_writer(reader_gone);
    EXPECT_EQ(pipe_writer.wait_for_exit(10s), -SIGPIPE);
    EXPECT_EQ(pipe_writer.standard_error(), "");

    // Descriptors closed from the start are not open in the running program; the others are.
    ProgramStart closed = shell("exec sleep 10", directory);
    closed.closed_descriptors = {0, 2};
    // Without the caller's preloads: one (libfaketime, say) opens files of its own at the lowest free numbers.
    closed.environment = {"LD_PRELOAD="};
    SpawnedProgram sleeper(closed);
    ASSERT_TRUE(sleeper.started()) << sleeper.state();
    // The loader opens and closes files on the lowest free descriptors while sleep starts: look once it sleeps.
    fs::path const process = "/proc/" + std::to_string(sleeper.pid());
    ASSERT_TRUE(wait_until(
        [&] {
            std::string const stat = read_file(process / "stat");
            return stat.find("(sleep) S") != std::string::npos;
        },
        10s));
    fs::path const descriptors = process / "fd";
    EXPECT_FALSE(fs::exists(descriptors / "0"));
    EXPECT_TRUE(fs::exists(descriptors / "1"));
    EXPECT_FALSE(fs::exists(descriptors / "2"));
    EXPECT_TRUE(sleeper.has_open(directory / "out"));

    // SIGHUP ignored from the start, as nohup leaves it: a hangup the shell sends itself does not end it.
    ProgramStart hangup = shell("kill -HUP $$; echo survived", directory);
    hangup.hangup_ignored = true;
    SpawnedProgram survivor(hangup);
    EXPECT_EQ(survivor.wait_for_exit(10s), 0);
    EXPECT_EQ(survivor.standard_output(), "survived\n");
}

TEST(SpawnedProgram, RunsAsAnotherUser) {
    if (geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
    fs::path const directory = scratch_directory("process-other-user");
    ProgramStart other_user = shell("id -u; id -g; id -G", directory);
    other_user.user = 65534;
    SpawnedProgram nobody(other_user);
    EXPECT_EQ(nobody.wait_for_exit(10s), 0) << nobody.state();
    EXPECT_EQ(nobody.standard_output(), "65534\n65534\n65534\n");
}

}  // namespace
