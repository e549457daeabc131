// Keys, the trace, the screen dump and standard output through pipes, FIFOs and a terminal, their readers slow,
// stalled, missing or gone: the run ends whole, and a close gets through any wait.

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "support/fault_table.h"

namespace {

using namespace faults;

void keys_and_trace_through_pipes(Scene const& scene) {
    std::string const trace = scene.reference("trace");
    struct Row {
        char const* name;
        char const* command;
    };
    Row const rows[] = {
        {"keys from a pipe", "printf %s \"$KEYS\" | \"$ZHQAPP\" --headless --keys-file /dev/stdin --trace trace"},
        {"keys from a FIFO",
         "mkfifo k && { printf %s \"$KEYS\" >k & } && \"$ZHQAPP\" --headless --keys-file k --trace trace; e=$?; "
         "rm k; exit $e"},
        {"the trace into a pipe",
         "{ \"$ZHQAPP\" --headless --keys \"$KEYS\" --trace /dev/fd/3 3>&1 >/dev/null; } | cat >trace"},
        {"the trace into a FIFO",
         "mkfifo t && { cat t >trace & } && \"$ZHQAPP\" --headless --keys \"$KEYS\" --trace t; e=$?; wait; rm t; "
         "exit $e"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(scene.directory / "trace");
        fs::remove(scene.directory / "zhq96-AB.app");
        Launch launch;
        launch.shell = row.command;
        launch.environment = {"KEYS=" + std::string(whole_application)};
        Scene::Outcome const run = scene.run(launch);
        EXPECT_EQ(run.code, 0) << run.standard_error;
        EXPECT_EQ(read_file(scene.directory / "trace"), trace);
        EXPECT_EQ(scene.entries(), (std::vector<std::string>{"trace", "zhq96-AB.app"}));
    }
}

// A FIFO of the test's own, opened for reading and never read: a reader that has stalled.
class StalledReader {
public:
    explicit StalledReader(fs::path const& fifo, bool fill = false) {
        EXPECT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        m_reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        if (!fill) return;
        // Full before the program starts: its first write waits.
        int const writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        std::string const block(4096, '#');
        while (write(writer, block.data(), block.size()) > 0) {
        }
        close(writer);
    }
    ~StalledReader() { close(m_reader); }
    std::size_t waiting_bytes() const {
        int bytes = 0;
        ioctl(m_reader, FIONREAD, &bytes);
        return static_cast<std::size_t>(bytes);
    }

private:
    int m_reader = -1;
};

void a_signal_gets_through_a_trace_nobody_reads(Scene const& scene) {
    StalledReader const reader(scene.directory / "trace");
    Child child(scene.build, {{"--headless", "--keys", long_intro, "--trace", "trace", "--screen-dump", "dump"}},
                scene.directory);
    ASSERT_TRUE(wait_until([&] { return reader.waiting_bytes() >= 65536; }, 20s)) << "the pipe never filled";
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait_for_exit(10s), 143);
    EXPECT_EQ(child.standard_error(),
              "zhqapp: cannot write the trace file trace: interrupted while waiting for its reader\n");
    EXPECT_TRUE(child.standard_output().ends_with(cancel_message));
    EXPECT_NE(read_file(scene.directory / "dump").find("What, no app??"), std::string::npos);
}

void a_signal_gets_through_a_trace_without_reader(Scene const& scene) {
    ASSERT_EQ(mkfifo((scene.directory / "trace").c_str(), 0644), 0);
    Child child(scene.build, {{"--headless", "--keys", long_intro, "--trace", "trace", "--screen-dump", "dump"}},
                scene.directory);
    std::this_thread::sleep_for(300ms);  // waiting in the open
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait_for_exit(10s), 143);
    EXPECT_EQ(child.standard_output(), cancel_message);
    EXPECT_NE(read_file(scene.directory / "dump").find("What, no app??"), std::string::npos);
}

// The screen dump is written as the run ends: into a FIFO nobody opens, the signal that ended the run also
// ends the wait for a reader, and the run still ends as the signal asked.
void a_signal_gets_through_a_screen_dump_without_reader(Scene const& scene) {
    ASSERT_EQ(mkfifo((scene.directory / "dump").c_str(), 0644), 0);
    Child child(scene.build, {{"--headless", "--keys", long_intro, "--trace", "trace", "--screen-dump", "dump"}},
                scene.directory);
    std::this_thread::sleep_for(300ms);  // in the intro
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait_for_exit(10s), 143);
    EXPECT_TRUE(child.standard_output().ends_with(cancel_message));
    EXPECT_EQ(child.standard_error(),
              "zhqapp: cannot write the screen dump dump: interrupted while waiting for its reader\n");
    EXPECT_TRUE(read_file(scene.directory / "trace").ends_with("\nexit 143\n"));
}

void a_signal_gets_through_a_standard_output_nobody_reads(Scene const& scene) {
    fs::path const fifo = scene.scratch / "out";
    StalledReader const reader(fifo, true);
    Launch launch{{"--headless", "--keys", long_intro, "--trace", "trace", "--screen-dump", "dump"}};
    launch.standard_output = fifo.string();
    Child child(scene.build, launch, scene.directory);
    std::this_thread::sleep_for(300ms);  // waiting in the banner's write
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait_for_exit(10s), 143);
    EXPECT_EQ(child.standard_error(),
              "zhqapp: cannot write to standard output: interrupted while waiting for its reader\n");
    EXPECT_TRUE(read_file(scene.directory / "trace").ends_with("\nexit 143\n"));
    EXPECT_NE(read_file(scene.directory / "dump").find("What, no app??"), std::string::npos);
}

// Standard output that nobody reads any more must not stop the program half-way; the transcript lost is said
// when the run ends, with code 4.
void a_standard_output_whose_reader_has_gone(Scene const& scene) {
    Launch launch{{"--headless", "--keys", std::string(whole_application)}};
    launch.output_reader_gone = true;
    Scene::Outcome const run = scene.run(launch);
    EXPECT_EQ(run.code, 4);
    EXPECT_EQ(run.standard_error,
              "zhqapp: cannot write to standard output: " + std::string(reader_gone_reason(scene.build)) + "\n");
    EXPECT_TRUE(fs::exists(scene.directory / "zhq96-AB.app"));
}

// A reader that opens the trace's FIFO at once but reads only a second later: the writes wait for it, longer than
// the pipe holds, and the trace comes out whole.
void a_trace_read_slowly_at_first(Scene const& scene) {
    Launch launch;
    launch.shell = "mkfifo t && { { exec 3<t; sleep 1; cat <&3 >trace; } & } && \"$ZHQAPP\" --headless --keys "
                   "\"$KEYS\" --trace t; e=$?; wait; rm t; exit $e";
    launch.environment = {"KEYS={wait 6000}" + std::string(whole_application)};
    Scene::Outcome const run = scene.run(launch);
    EXPECT_EQ(run.code, 0) << run.standard_error;
    std::string const trace = read_file(scene.directory / "trace");
    EXPECT_GT(trace.size(), 65536u) << "no more than a pipe holds";
    EXPECT_TRUE(trace.ends_with("\nexit 0\n"));
}

// The screen dump onto a terminal, which has no position to seek to: written as a pipe is.
void a_screen_dump_onto_a_terminal(Scene const& scene) {
    Launch launch;
    launch.shell = "script -qec '\"$ZHQAPP\" --headless --keys \"$KEYS\" --screen-dump /dev/tty' /dev/null";
    launch.environment = {"KEYS=" + std::string(whole_application)};
    Scene::Outcome const run = scene.run(launch);
    EXPECT_EQ(run.code, 0) << run.standard_output;
    // The last line the dump holds, after the program's own closing words on the screen.
    EXPECT_NE(run.standard_output.find("DCC your application to an op on #zhq!\r\n"), std::string::npos);
    EXPECT_EQ(scene.entries(), std::vector<std::string>{"zhq96-AB.app"});
}

FaultCases const cases = {
    {"KeysAndTraceThroughPipesAndFifos", nullptr, keys_and_trace_through_pipes},
    {"ASignalGetsThroughATraceNobodyReads", node_one_thread, a_signal_gets_through_a_trace_nobody_reads},
    {"ASignalGetsThroughATraceWithoutReader", node_one_thread, a_signal_gets_through_a_trace_without_reader},
    {"ASignalGetsThroughAScreenDumpWithoutReader", node_one_thread, a_signal_gets_through_a_screen_dump_without_reader},
    {"ASignalGetsThroughAStandardOutputNobodyReads", node_one_thread,
     a_signal_gets_through_a_standard_output_nobody_reads},
    {"AStandardOutputWhoseReaderHasGone", nullptr, a_standard_output_whose_reader_has_gone},
    {"ATraceReadSlowlyAtFirst", node_one_thread, a_trace_read_slowly_at_first},
    {"AScreenDumpOntoATerminal", nullptr, a_screen_dump_onto_a_terminal},
};

}  // namespace
