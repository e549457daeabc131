// A close signal at the moments a user or a system sends one: in the intro, while the file is written, twice,
// as SIGKILL, ignored by the caller, and before the program has started.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "support/fault_table.h"

namespace {

using namespace faults;

// Runs the real program as a child process, sends it a signal at a chosen moment, and checks the
// exit code, the output and exactly which files are left. Each scenario prepares the directory,
// starts a Child, polls for outside evidence that the moment has come (a frame in the trace, an
// fsync begun, a signal caught), and only then signals. An exit code of 128 plus the signal number
// means that the program handled the signal and ended itself; a negative signal number means that
// the signal killed it. The table at the end gives each scenario its name.
void a_signal_in_the_intro_cancels(Scene const& scene, int signal_number, int code) {
    // Old text under the dump's name: finding the cancel message there afterwards proves that this
    // run replaced it.
    write_text(scene.directory / "dump", "an older screen\n");
    Child child(scene.build, {{"--headless", "--keys", long_intro, "--trace", "trace", "--screen-dump", "dump"}},
                scene.directory);
    // A signal sent before the first frame would meet the program still starting, which is another
    // scenario. On a timeout the ASSERT returns from here, so no signal is sent.
    ASSERT_TRUE(wait_until([&] { return trace_shows_a_frame(scene.directory / "trace"); }, 20s));
    child.signal(signal_number);
    EXPECT_EQ(child.wait_for_exit(20s), code) << child.standard_error();
    EXPECT_TRUE(child.standard_output().ends_with(cancel_message)) << child.standard_output();
    // The trace has to end with the same code that the process returns, as its very last line.
    EXPECT_TRUE(read_file(scene.directory / "trace").ends_with("\nexit " + std::to_string(code) + "\n"));
    EXPECT_NE(read_file(scene.directory / "dump").find("What, no app??"), std::string::npos);
    EXPECT_EQ(scene.entries(), (std::vector<std::string>{"dump", "trace"}));
}

void a_signal_while_the_application_is_written(Scene const& scene) {
    std::string const application = scene.reference("zhq96-AB.app");
    Child child(scene.build, Launch({"--headless", "--keys", std::string(whole_application)}, scene.slow_disk(1)),
                scene.directory);
    // The signal must land while the file is being flushed; on a fast disk the write could be over
    // before this poll noticed it.
    ASSERT_TRUE(wait_until([&] { return scene.fsync_began(); }, 20s));
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait_for_exit(20s), 143) << child.standard_error();
    // One signal does not cut the write short: the file is complete, though the code still reports
    // the interruption.
    EXPECT_EQ(read_file(scene.directory / "zhq96-AB.app"), application);
    EXPECT_EQ(scene.entries(), std::vector<std::string>{"zhq96-AB.app"});
}

void a_second_signal_while_the_application_is_written(Scene const& scene, bool no_unnamed_files) {
    Child child(scene.build,
                Launch({"--headless", "--keys", std::string(whole_application)}, scene.slow_disk(3, no_unnamed_files)),
                scene.directory);
    ASSERT_TRUE(wait_until([&] { return scene.fsync_began(); }, 20s));
    child.signal(SIGTERM);
    // Pending signals of one number merge into one, so a second SIGTERM sent before the first was
    // taken could vanish and the run would see a single signal.
    ASSERT_TRUE(wait_until([&] { return child.took(SIGTERM); }, 2s));
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait_for_exit(2s), -SIGTERM) << "ended outright, as SIGTERM ends a process";
    // Unlike after a single signal, the application is given up, and no temporary may stay behind,
    // whichever way the file was being written.
    EXPECT_EQ(scene.entries(), std::vector<std::string>{});
}

void sigkill_while_the_application_is_written(Scene const& scene) {
    write_text(scene.directory / "zhq96-AB.app", "an older application\r\n");
    Child child(scene.build, Launch({"--headless", "--keys", std::string(whole_application)}, scene.slow_disk(3)),
                scene.directory);
    ASSERT_TRUE(wait_until([&] { return scene.fsync_began(); }, 20s));
    // SIGKILL cannot be caught, so no cleanup runs: what is on the disk at this moment is what
    // stays.
    child.signal(SIGKILL);
    EXPECT_EQ(child.wait_for_exit(10s), -SIGKILL);
    EXPECT_EQ(scene.entries(), std::vector<std::string>{"zhq96-AB.app"});
    EXPECT_EQ(read_file(scene.directory / "zhq96-AB.app"), "an older application\r\n");
}

void sigkill_in_the_run_leaves_no_dump_temporary(Scene const& scene) {
    write_text(scene.directory / "dump", "an older screen\n");
    Child child(scene.build, {{"--headless", "--keys", long_intro, "--trace", "trace", "--screen-dump", "dump"}},
                scene.directory);
    ASSERT_TRUE(wait_until([&] { return trace_shows_a_frame(scene.directory / "trace"); }, 20s));
    child.signal(SIGKILL);
    EXPECT_EQ(child.wait_for_exit(10s), -SIGKILL);
    // The trace is there because it is written as the run goes; a dump temporary made ahead of
    // time would show up here as a third entry.
    EXPECT_EQ(scene.entries(), (std::vector<std::string>{"dump", "trace"}));
    EXPECT_EQ(read_file(scene.directory / "dump"), "an older screen\n");
}

void a_signal_ignored_at_start_stays_ignored(Scene const& scene) {
    Launch launch{{"--headless", "--keys", long_intro, "--trace", "trace"}};
    // An ignored signal stays ignored across exec, as under nohup, and the program must not put
    // its own handler over that.
    launch.hangup_ignored = true;
    Child child(scene.build, launch, scene.directory);
    ASSERT_TRUE(wait_until([&] { return trace_shows_a_frame(scene.directory / "trace"); }, 20s));
    child.signal(SIGHUP);
    // No value means still running when the time is up; a run that had taken the SIGHUP would have
    // ended with 129.
    EXPECT_EQ(child.wait_for_exit(500ms), std::nullopt) << "SIGHUP was ignored when the program started";
    // Shows that the run still answers other signals, and ends the child.
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait_for_exit(20s), 143);
}

// While the key script is still being read, before the machine exists, a signal is kept for the run, which then
// cancels at its start.
void a_signal_before_the_program_starts(Scene const& scene) {
    enum class Waiting { reading_a_long_script, on_a_pipe_without_writer, on_a_pipe_with_half_a_script };
    struct Row {
        char const* name;
        Waiting waiting;
    };
    Row const rows[] = {
        {"reading and parsing a long script", Waiting::reading_a_long_script},
        {"on a pipe that no writer has opened", Waiting::on_a_pipe_without_writer},
        {"on a pipe whose writer has sent half a script", Waiting::on_a_pipe_with_half_a_script},
    };
    // What the trace holds when the cancel comes before anything of the program has run.
    std::string const cancelled_at_once_trace = "mode 3\nprint \\nWhat, no app??\\r\\n\nexit 143\n";
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one directory, and mkfifo fails if the previous row's keys file is still
        // there.
        for (auto const& entry : fs::directory_iterator(scene.directory)) fs::remove_all(entry.path());
        fs::path const keys = scene.directory / "keys";
        if (row.waiting == Waiting::reading_a_long_script) {
            // 15 << 20 is 15,728,640 further keys, enough to keep the program reading and parsing
            // when the signal comes.
            write_text(keys, std::string(whole_application) + std::string(15 << 20, 'z'));
        } else {
            ASSERT_EQ(mkfifo(keys.c_str(), 0600), 0);
        }
        Child child(scene.build, {{"--headless", "--keys-file", "keys", "--trace", "trace"}}, scene.directory);
        // SIGHUP is the one that Node itself does not catch: caught, all three are the program's.
        ASSERT_TRUE(wait_until([&] { return child.catches(SIGHUP); }, 10s));
        // A caught SIGHUP does not show that the program has reached the pipe, hence the pause.
        // The long script gets none, as its parsing could finish meanwhile.
        if (row.waiting != Waiting::reading_a_long_script) std::this_thread::sleep_for(300ms);  // waiting on the pipe
        int writer = -1;
        if (row.waiting == Waiting::on_a_pipe_with_half_a_script) {
            // Refused (ENXIO) until the program has the FIFO open for reading.
            ASSERT_TRUE(wait_until([&] { return (writer = open(keys.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }, 10s));
            // The text stops inside {Enter}, so the reader has to wait for the rest.
            ASSERT_EQ(write(writer, "x{Ent", 5), 5);
            std::this_thread::sleep_for(100ms);
        }

        child.signal(SIGTERM);

        EXPECT_EQ(child.wait_for_exit(10s), 143) << child.standard_error();
        // Closed only after the exit: an earlier close would give the program the end of a broken
        // script instead of a wait.
        if (writer >= 0) close(writer);
        EXPECT_EQ(child.standard_error(), "");
        // Here the run may have printed something before it cancels, so only the end of the output
        // is fixed.
        if (row.waiting == Waiting::reading_a_long_script) {
            EXPECT_TRUE(child.standard_output().ends_with(cancel_message)) << child.standard_output();
        } else {
            // Nothing of the program ran: no banner, no fade, only the cancel.
            EXPECT_EQ(child.standard_output(), cancel_message);
            EXPECT_EQ(read_file(scene.directory / "trace"), cancelled_at_once_trace);
        }
        // No application, although the long script begins with the keys for a whole one.
        EXPECT_EQ(scene.entries(), (std::vector<std::string>{"keys", "trace"}));
    }
}

// The lambdas fix the extra arguments, since a table entry is given only the scene. The codes are
// 128 plus the number: SIGINT 2 gives 130, SIGTERM 15 gives 143, SIGHUP 1 gives 129.
FaultCases const cases = {
    {"SigintInTheIntroCancels", nullptr, [](Scene const& s) { a_signal_in_the_intro_cancels(s, SIGINT, 130); }},
    {"SigtermInTheIntroCancels", nullptr, [](Scene const& s) { a_signal_in_the_intro_cancels(s, SIGTERM, 143); }},
    {"SighupInTheIntroCancels", nullptr, [](Scene const& s) { a_signal_in_the_intro_cancels(s, SIGHUP, 129); }},
    {"ASignalWhileTheApplicationIsWrittenFinishesIt", nullptr, a_signal_while_the_application_is_written},
    {"ASecondSignalWhileAnUnnamedFileIsWrittenEndsOutright", node_signals_between_turns,
     [](Scene const& s) { a_second_signal_while_the_application_is_written(s, false); }},
    {"ASecondSignalWhileANamedTemporaryIsWrittenRemovesIt", node_signals_between_turns,
     [](Scene const& s) { a_second_signal_while_the_application_is_written(s, true); }},
    {"SigkillWhileTheApplicationIsWrittenLeavesNothing", node_no_unnamed_files, sigkill_while_the_application_is_written},
    {"SigkillInTheRunLeavesNoScreenDumpTemporary", nullptr, sigkill_in_the_run_leaves_no_dump_temporary},
    {"ASignalIgnoredAtStartStaysIgnored", nullptr, a_signal_ignored_at_start_stays_ignored},
    {"ASignalBeforeTheProgramStartsCancelsAtItsStart", nullptr, a_signal_before_the_program_starts},
};

}  // namespace
