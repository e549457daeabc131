// Keys, the trace, the screen dump and standard output through pipes, FIFOs and a terminal, their readers slow,
// stalled, missing or gone: the run ends whole, and a close gets through any wait.

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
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

// How much a stalled reader's FIFO holds before the program starts.
enum class Filled {
    no,
    whole,       // the program's first write waits
    but_a_page,  // a pipe takes a write of up to a page while it has a page free: the first such write, no more
};

// A FIFO of the test's own, opened for reading and never read: a reader that has stalled.
class StalledReader {
public:
    explicit StalledReader(fs::path const& fifo, Filled filled = Filled::no) {
        EXPECT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        m_reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        if (filled == Filled::no) return;
        int const writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        constexpr std::size_t page = 4096;
        if (filled == Filled::whole) {
            std::string const block(page, '#');
            while (write(writer, block.data(), block.size()) > 0) {}
        } else {
            std::string const all_but_a_page(static_cast<std::size_t>(fcntl(writer, F_GETPIPE_SZ)) - page, '#');
            EXPECT_EQ(write(writer, all_but_a_page.data(), all_but_a_page.size()),
                      static_cast<ssize_t>(all_but_a_page.size()));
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
    StalledReader const reader(fifo, Filled::whole);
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

// A close signal that comes at the last moment before a wait (the shim sends it then, once) ends that wait as
// one that comes during it does: the run ends with the signal's code and the outputs that can still be written,
// the one that kept it waiting said in one line.
void a_signal_just_before_a_wait(Scene const& scene) {
    enum class Waiting { on_the_trace, on_standard_output, on_the_key_file, on_the_closing_words };
    struct Row {
        char const* name;
        Waiting waiting;
        std::string standard_error;
    };
    Row const rows[] = {
        {"the trace's reader, once its FIFO is full", Waiting::on_the_trace,
         "zhqapp: cannot write the trace file trace: interrupted while waiting for its reader\n"},
        {"standard output's reader, for the banner", Waiting::on_standard_output,
         "zhqapp: cannot write to standard output: interrupted while waiting for its reader\n"},
        {"the key file's first bytes", Waiting::on_the_key_file, ""},
        {"standard output's reader, for the closing words once the text screen is back", Waiting::on_the_closing_words,
         "zhqapp: cannot write to standard output: interrupted while waiting for its reader\n"},
    };
    std::string const whole_trace = scene.reference("trace");
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        for (auto const& entry : fs::directory_iterator(scene.directory)) fs::remove_all(entry.path());
        for (auto const& entry : fs::directory_iterator(scene.scratch)) fs::remove_all(entry.path());
        fs::path const out = scene.scratch / "out";
        Launch launch({"--headless", "--keys", long_intro, "--trace", "trace", "--screen-dump", "dump"},
                      {"LD_PRELOAD=" ZHQ_SLOW_DISK_SHIM, "ZHQ_SIGNAL_BEFORE_WAIT=" + std::to_string(SIGTERM)});
        std::optional<StalledReader> reader;
        switch (row.waiting) {
        case Waiting::on_the_trace: reader.emplace(scene.directory / "trace"); break;
        case Waiting::on_standard_output: reader.emplace(out, Filled::whole); break;
        case Waiting::on_the_key_file:
            ASSERT_EQ(mkfifo((scene.directory / "keys").c_str(), 0600), 0);
            launch.arguments = {"--headless", "--keys-file", "keys", "--trace", "trace", "--screen-dump", "dump"};
            break;
        case Waiting::on_the_closing_words:
            // The banner takes the last page; the closing words wait.
            reader.emplace(out, Filled::but_a_page);
            launch.arguments[2] = whole_application;
            break;
        }
        if (reader && row.waiting != Waiting::on_the_trace) launch.standard_output = out.string();

        Scene::Outcome const run = scene.run(launch);

        EXPECT_EQ(run.code, 143);
        EXPECT_EQ(run.standard_error, row.standard_error);
        // The trace given up is the test's FIFO; any other is a file.
        std::string const trace = row.waiting == Waiting::on_the_trace ? "" : read_file(scene.directory / "trace");
        std::string const dump = read_file(scene.directory / "dump");
        if (row.waiting == Waiting::on_the_closing_words) {
            // Once the text screen is back, a close just ends the program: nothing more is shown or said.
            std::string const expected = whole_trace.substr(0, whole_trace.size() - 2) + "143\n";
            std::size_t const end = std::min(trace.size(), std::size_t{200});
            EXPECT_TRUE(trace == expected) << "the trace ends:\n" << trace.substr(trace.size() - end);
            EXPECT_NE(dump.find("DCC your application to an op on #zhq!"), std::string::npos);
            EXPECT_EQ(read_file(scene.directory / "zhq96-AB.app"), scene.reference("zhq96-AB.app"));
            continue;
        }
        if (row.waiting != Waiting::on_the_trace) {
            EXPECT_TRUE(trace.ends_with("\nexit 143\n")) << trace;
        }
        if (row.waiting == Waiting::on_the_key_file) {
            EXPECT_EQ(run.standard_output, cancel_message);
        } else if (row.waiting == Waiting::on_the_trace) {
            EXPECT_TRUE(run.standard_output.ends_with(cancel_message));
        }
        EXPECT_NE(dump.find("What, no app??"), std::string::npos);
    }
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
    launch.shell =
        "mkfifo t && { { exec 3<t; sleep 1; cat <&3 >trace; } & } && \"$ZHQAPP\" --headless --keys "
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
    {"ASignalJustBeforeAWaitEndsIt", node_one_thread, a_signal_just_before_a_wait},
    {"AStandardOutputWhoseReaderHasGone", nullptr, a_standard_output_whose_reader_has_gone},
    {"ATraceReadSlowlyAtFirst", node_one_thread, a_trace_read_slowly_at_first},
    {"AScreenDumpOntoATerminal", nullptr, a_screen_dump_onto_a_terminal},
};

}  // namespace
