// Nothing the user typed or had on disk is lost, in either build: one table of faults (signals at awkward
// moments, slow and plain disks, pipes, protected files, outputs that take nothing), each case run against the
// native zhqapp and against zhqapp-node wherever Node can meet it. The Node column is skipped, saying why, where
// it cannot, and where the web build has not been made; ctest runs it as web.node_faults, after the web build.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "support/png_reader.h"
#include "support/run_headless.h"
#include "support/small_disk.h"
#include "support/files.h"
#include "support/program_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The two programs that the table is run against. The value picks the binary, the ending of the
// test's name and whether the Node conditions apply.
enum class Build { native, node };

// Answers to every question and the closing key. A run that takes them all ends with 0 and leaves
// zhq96-AB.app, so that file also shows whether a run got to its end.
constexpr std::string_view whole_application = "xNick{Enter}a{Enter}b{Enter}{Enter}{Enter}{Enter}{Enter}a{Enter}n{Enter}"
                                               "{Enter}k";
// The last thing a cancelled run prints. Where the cancel comes before the program has printed
// anything else, it is the whole of standard output.
constexpr std::string_view cancel_message = "\nWhat, no app??\r\n";
// The intro until it is interrupted: far more retraces than a test waits.
constexpr char const* long_intro = "{wait 100000000}x";
// Only root can start a program as another user, so the case that needs this user first looks at
// who runs the test.
constexpr uid_t ordinary_user = 65534;  // nobody

// Both paths are fixed when the tests are built. The Node file need not exist yet; NothingLost
// looks for it before it runs a case.
fs::path binary_of(Build build) { return build == Build::native ? ZHQAPP_BINARY : ZHQAPP_NODE_BINARY; }

// How a case wants the program started. Arguments and environment come through the constructor;
// the rarer conditions are set on the object afterwards, and their defaults describe an ordinary
// start.
struct Launch {
    // Not explicit, so that a case can write scene.run({{"--headless", ...}}): the outer braces
    // make the Launch, the inner ones its arguments.
    Launch(std::vector<std::string> arguments_ = {}, std::vector<std::string> environment_ = {})
        : arguments(std::move(arguments_)), environment(std::move(environment_)) {}

    std::vector<std::string> arguments;
    // When this is set, start_of passes over the arguments; the command has to name them itself.
    std::string shell;                    // instead of arguments: a sh command, the binary in "$ZHQAPP"
    std::string standard_output;          // a path; a file of the test's own when empty
    std::vector<std::string> environment;  // NAME=VALUE, added to the test's own
    bool hangup_ignored = false;          // as nohup starts a program
    std::optional<uid_t> user;            // run as this user (and as its own group) instead of the test's
    std::vector<int> closed;              // standard descriptors left closed, as a careless caller leaves them
    bool output_reader_gone = false;      // standard output a pipe whose reader has already gone
};

// The launch as the one process helper starts it: the binary, or a shell with the binary in "$ZHQAPP"; its
// standard error, and its standard output unless the launch names one, in files of the test's own.
ProgramStart start_of(Build build, Launch const& launch, fs::path const& directory) {
    std::string const binary = binary_of(build).string();
    // A shell launch becomes /bin/sh -c with the command as one argument, so pipes, redirections
    // and background jobs in it work as written.
    ProgramStart start{launch.shell.empty() ? fs::path(binary) : fs::path("/bin/sh"),
                       launch.shell.empty() ? launch.arguments : std::vector<std::string>{"-c", launch.shell},
                       directory, scratch_directory("lost-outputs")};
    start.environment = launch.environment;
    // Set for direct launches too, where nothing needs it; a shell command finds the binary
    // through it without quoting a path.
    start.environment.push_back("ZHQAPP=" + binary);
    // A shim in front of a sanitized binary: the sanitizer's runtime need not come first.
    start.environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    start.closed_descriptors = launch.closed;
    start.standard_output = launch.standard_output;
    start.standard_output_reader_gone = launch.output_reader_gone;
    start.hangup_ignored = launch.hangup_ignored;
    start.user = launch.user;
    return start;
}

// The binary running in the background, in its working directory.
class Child : public SpawnedProgram {
public:
    // The program is already running when the constructor returns, so a case must prepare its
    // files and FIFOs before it makes a Child.
    Child(Build build, Launch const& launch, fs::path const& directory)
        : SpawnedProgram(start_of(build, launch, directory)) {
        // An ASSERT cannot be used in a constructor, because it returns from the function. The
        // failure is recorded and the case goes on to its own waits, which have time limits.
        EXPECT_TRUE(started()) << state();
    }
};

// The names in a directory, sorted.
std::vector<std::string> names_in(fs::path const& directory) {
    std::vector<std::string> names;
    for (auto const& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; without sorting, comparisons with a fixed list
    // would depend on the file system.
    std::sort(names.begin(), names.end());
    return names;
}

// What a case is handed: its build, its working directory, and ways to run the binary there.
struct Scene {
    Build build;
    fs::path directory;
    fs::path scratch;  // beside the working directory, for what the program must not see among its files

    // The code is empty when the program was still running at the end of the wait. A program ended
    // by a signal has the signal's number, negated, as its code.
    struct Outcome {
        std::optional<int> code;
        std::string standard_output, standard_error;
    };

    // For cases that need nothing done while the program runs: start it, wait up to 60 seconds,
    // then collect what it printed. The outputs are read after the wait, so that they are
    // complete.
    Outcome run(Launch const& launch) const {
        Child child(build, launch, directory);
        std::optional<int> const code = child.wait_for_exit(60s);
        return {code, child.standard_output(), child.standard_error()};
    }

    // The names in the working directory, sorted.
    std::vector<std::string> entries() const { return names_in(directory); }

    // A slow disk: each fsync marks the mark file, then takes this long.
    std::vector<std::string> slow_disk(int seconds, bool no_unnamed_files = false) const {
        // Preloading puts the shim's fsync in place of the system's. Its mark lies in scratch,
        // since in the working directory it would show up in entries() and break the lists that
        // cases compare. A time of 0 leaves the marks without the delay.
        std::vector<std::string> environment = {"LD_PRELOAD=" ZHQ_SLOW_DISK_SHIM,
                                                "ZHQ_FSYNC_MARK=" + (scratch / "fsync-mark").string(),
                                                "ZHQ_FSYNC_SECONDS=" + std::to_string(seconds)};
        if (no_unnamed_files) environment.push_back("ZHQ_NO_TMPFILE=1");
        return environment;
    }
    // Cases poll this to send a signal while the application is being synced. A mark stays once
    // made, so it tells the moment only for the first slow run of a scene; reference() runs
    // without the shim and leaves none.
    bool fsync_began() const { return fs::exists(scratch / "fsync-mark"); }

    // The file and trace a whole application gives, in a directory of their own: what a case must end with.
    std::string reference(std::string const& what) const {
        // Run with the same build as the case, so native is compared with native and Node with
        // Node. The separate directory keeps the reference's files out of the case's own, where
        // they would look like the result of the run under test.
        fs::path const elsewhere = scratch / "reference";
        fs::create_directories(elsewhere);
        Scene const other{build, elsewhere, scratch / "reference-scratch"};
        fs::create_directories(other.scratch);
        Outcome const outcome =
            other.run({{"--headless", "--keys", std::string(whole_application), "--trace", "trace"}});
        // A failed reference is reported here, with its message, and not only as a puzzling
        // difference later in the case.
        EXPECT_EQ(outcome.code, 0) << outcome.standard_error;
        return read_file(elsewhere / what);
    }
};

// The beginning of the message for a file that could not be written; the caller adds a colon, the
// system's reason and the line end.
std::string headless_line(std::string const& path) { return "zhqapp: cannot write " + path; }

// Replaces what the file held. Binary mode keeps the bytes as given, and the temporary stream has
// closed the file when the function returns, so a program started next sees all of it.
void write_text(fs::path const& path, std::string const& text) { std::ofstream(path, std::ios::binary) << text; }

// The line ends on both sides make sure that a whole line was written: the trace is read while the
// program is still writing it, and may stop in the middle of a word.
bool trace_shows_a_frame(fs::path const& trace) { return read_file(trace).find("\nshow\n") != std::string::npos; }

// One row of the fault table. The check gets a fresh Scene and reports through the test macros.
struct Case {
    char const* name;
    char const* node_cannot;  // why the Node build cannot meet it; nullptr where it must
    // Holds a plain function or a lambda, so that one function can serve several rows with
    // different signals or settings.
    std::function<void(Scene const&)> check;
};

// ---- the cases ----

void trace_is_emptied_first(Scene const& scene) {
    // 20000 lines of 23 bytes are 460000 bytes. Were the old file written over without being
    // emptied, whatever the new trace did not cover would still stand at its end.
    std::string older;
    for (int line = 0; line < 20000; ++line) older += "an older, longer trace\n";
    write_text(scene.directory / "trace", older);
    Scene::Outcome const run =
        scene.run({{"--headless", "--keys", std::string(whole_application), "--trace", "trace"}});
    EXPECT_EQ(run.code, 0) << run.standard_error;
    EXPECT_EQ(read_file(scene.directory / "trace"), scene.reference("trace"));
}

// The code is 128 plus the signal's number: 130 for SIGINT (2), 143 for SIGTERM (15) and 129 for
// SIGHUP (1). The cancel must still finish the trace and replace the older dump.
void a_signal_in_the_intro_cancels(Scene const& scene, int signal_number, int code) {
    write_text(scene.directory / "dump", "an older screen\n");
    Child child(scene.build, {{"--headless", "--keys", long_intro, "--trace", "trace", "--screen-dump", "dump"}},
                scene.directory);
    // A frame in the trace proves that the intro is running; a signal sent sooner would test the
    // start of the program instead, which has its own case.
    ASSERT_TRUE(wait_until([&] { return trace_shows_a_frame(scene.directory / "trace"); }, 20s));
    child.signal(signal_number);
    EXPECT_EQ(child.wait_for_exit(20s), code) << child.standard_error();
    EXPECT_TRUE(child.standard_output().ends_with(cancel_message)) << child.standard_output();
    EXPECT_TRUE(read_file(scene.directory / "trace").ends_with("\nexit " + std::to_string(code) + "\n"));
    EXPECT_NE(read_file(scene.directory / "dump").find("What, no app??"), std::string::npos);
    // No application, and no temporary file left beside the two outputs.
    EXPECT_EQ(scene.entries(), (std::vector<std::string>{"dump", "trace"}));
}

void a_signal_while_the_application_is_written(Scene const& scene) {
    // Taken before the slow run, for comparison: the file must come out the same with a signal in
    // the middle of writing it.
    std::string const application = scene.reference("zhq96-AB.app");
    Child child(scene.build, Launch({"--headless", "--keys", std::string(whole_application)}, scene.slow_disk(1)),
                scene.directory);
    // The mark is made before the one-second sleep inside fsync, so the signal sent next arrives
    // while the file is being written.
    ASSERT_TRUE(wait_until([&] { return scene.fsync_began(); }, 20s));
    child.signal(SIGTERM);
    // The exit code still tells of the signal, although the application was finished first.
    EXPECT_EQ(child.wait_for_exit(20s), 143) << child.standard_error();
    EXPECT_EQ(read_file(scene.directory / "zhq96-AB.app"), application);
    EXPECT_EQ(scene.entries(), std::vector<std::string>{"zhq96-AB.app"});
}

// The first signal lets the writing go on, the second ends the program at once. Both ways of
// writing must then leave the directory empty: an unnamed file goes with the process, while a
// named temporary has to be removed before it ends.
void a_second_signal_while_the_application_is_written(Scene const& scene, bool no_unnamed_files) {
    Child child(scene.build,
                Launch({"--headless", "--keys", std::string(whole_application)}, scene.slow_disk(3, no_unnamed_files)),
                scene.directory);
    ASSERT_TRUE(wait_until([&] { return scene.fsync_began(); }, 20s));
    child.signal(SIGTERM);
    // The second signal must wait until the first has been taken. A signal sent while the same one
    // is still pending is merged with it, and the program would see just one.
    ASSERT_TRUE(wait_until([&] { return child.took(SIGTERM); }, 2s));
    child.signal(SIGTERM);
    // The negative code says that the signal itself ended the process; an orderly cancel would
    // give 143.
    EXPECT_EQ(child.wait_for_exit(2s), -SIGTERM) << "ended outright, as SIGTERM ends a process";
    EXPECT_EQ(scene.entries(), std::vector<std::string>{});
}

// SIGKILL cannot be caught, so no code of the program can tidy up. The older file must survive
// because the new one has not taken its name yet, and the new one must vanish by itself, which a
// file without a name does.
void sigkill_while_the_application_is_written(Scene const& scene) {
    write_text(scene.directory / "zhq96-AB.app", "an older application\r\n");
    Child child(scene.build, Launch({"--headless", "--keys", std::string(whole_application)}, scene.slow_disk(3)),
                scene.directory);
    ASSERT_TRUE(wait_until([&] { return scene.fsync_began(); }, 20s));
    child.signal(SIGKILL);
    EXPECT_EQ(child.wait_for_exit(10s), -SIGKILL);
    EXPECT_EQ(scene.entries(), std::vector<std::string>{"zhq96-AB.app"});
    EXPECT_EQ(read_file(scene.directory / "zhq96-AB.app"), "an older application\r\n");
}

// Until the run ends, the screen dump must not show on the disk at all: neither as a temporary,
// which nothing could remove after SIGKILL, nor as a change to the older dump.
void sigkill_in_the_run_leaves_no_dump_temporary(Scene const& scene) {
    write_text(scene.directory / "dump", "an older screen\n");
    Child child(scene.build, {{"--headless", "--keys", long_intro, "--trace", "trace", "--screen-dump", "dump"}},
                scene.directory);
    ASSERT_TRUE(wait_until([&] { return trace_shows_a_frame(scene.directory / "trace"); }, 20s));
    child.signal(SIGKILL);
    EXPECT_EQ(child.wait_for_exit(10s), -SIGKILL);
    EXPECT_EQ(scene.entries(), (std::vector<std::string>{"dump", "trace"}));
    EXPECT_EQ(read_file(scene.directory / "dump"), "an older screen\n");
}

// A program started under nohup inherits SIGHUP as ignored, and must not put a handler of its own
// in its place.
void a_signal_ignored_at_start_stays_ignored(Scene const& scene) {
    Launch launch{{"--headless", "--keys", long_intro, "--trace", "trace"}};
    launch.hangup_ignored = true;
    Child child(scene.build, launch, scene.directory);
    ASSERT_TRUE(wait_until([&] { return trace_shows_a_frame(scene.directory / "trace"); }, 20s));
    child.signal(SIGHUP);
    // No exit code within half a second means that the program is still running, which is the
    // result wanted here.
    EXPECT_EQ(child.wait_for_exit(500ms), std::nullopt) << "SIGHUP was ignored when the program started";
    // Shows that the other signals still work, and ends the run.
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait_for_exit(20s), 143);
}

void the_longest_key_file_runs(Scene const& scene) {
    // 16 << 20 is 16777216 bytes, the longest script allowed. The test stands on both sides of the
    // limit: this length runs, one byte more is refused.
    std::size_t const longest = std::size_t{16} << 20;
    std::string script(whole_application);
    script.resize(longest, 'z');  // keys after the last that the program reads are never pressed
    write_text(scene.directory / "keys", script);
    Scene::Outcome const exact = scene.run({{"--headless", "--keys-file", "keys"}});
    EXPECT_EQ(exact.code, 0) << exact.standard_error;

    // The same file with one more byte, 16777217 in all, the number that the message must give.
    write_text(scene.directory / "keys", script + "z");
    Scene::Outcome const longer = scene.run({{"--headless", "--keys-file", "keys"}});
    EXPECT_EQ(longer.code, 2);
    EXPECT_EQ(longer.standard_error,
              "zhqapp: the key file keys is 16777217 bytes long; a script may have 16777216 (16 MiB)\n");
}

// A position counts characters, not bytes: two letters of two bytes each put the brace at byte 5
// but at character 3. Control characters in the user's text are echoed as \x1B and the like, so
// that a message cannot send commands to the terminal.
void key_script_errors_count_characters_and_escape_what_they_echo(Scene const& scene) {
    struct Row {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The second row is valid UTF-8, so it gets past the decoding and is refused for the missing
    // code page character instead.
    Row const rows[] = {
        {{"--keys", "\xC3\xA9\xC3\xA9{x}"}, "key script, at character 3: unknown key {x}"},
        {{"--keys", "\xC2\x80"}, "key script, at character 1: a character that code page 437 does not have"},
        {{"--keys", "ab{\x1B[2J}"}, "key script, at character 3: unknown key {\\x1B[2J}"},
        {{"--keys-file", "\x1B]0;title\x07"}, "cannot read the key file \\x1B]0;title\\x07: No such file or directory"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.message);
        std::vector<std::string> arguments = {"--headless"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        Scene::Outcome const run = scene.run({arguments});
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.standard_error, "zhqapp: " + row.message + "\n");
        EXPECT_EQ(run.standard_output, "");
    }
}

void keys_and_trace_through_pipes(Scene const& scene) {
    // Made with ordinary arguments and an ordinary file. Each row below must give the same trace,
    // whichever way its keys come in or its trace goes out.
    std::string const trace = scene.reference("trace");
    struct Row {
        char const* name;
        char const* command;
    };
    // In the FIFO rows, e=$? keeps the program's exit code over the tidying up, and wait lets cat
    // finish the copy before the test reads it. In the pipe row the order of 3>&1 and >/dev/null
    // matters: descriptor 3 takes the pipe first, and then standard output is turned away from it.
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
        // The results of the row before would otherwise pass for the results of this one.
        fs::remove(scene.directory / "trace");
        fs::remove(scene.directory / "zhq96-AB.app");
        Launch launch;
        launch.shell = row.command;
        // The script travels in the environment, so its braces need no quoting inside the command.
        launch.environment = {"KEYS=" + std::string(whole_application)};
        Scene::Outcome const run = scene.run(launch);
        EXPECT_EQ(run.code, 0) << run.standard_error;
        EXPECT_EQ(read_file(scene.directory / "trace"), trace);
        // The FIFOs k and t are removed by the commands themselves, so all rows end with the same
        // two files.
        EXPECT_EQ(scene.entries(), (std::vector<std::string>{"trace", "zhq96-AB.app"}));
    }
}

// The shim adds a line for each sync, with a delay of 0 here. A file renamed before it was synced
// could be found empty under its final name after a power cut, and without the directory's sync
// the name itself could be lost.
void the_application_is_synced_before_it_has_its_name(Scene const& scene) {
    Scene::Outcome const run =
        scene.run(Launch({"--headless", "--keys", std::string(whole_application)}, scene.slow_disk(0)));
    EXPECT_EQ(run.code, 0) << run.standard_error;
    // The file before its rename, then the directory that holds the new name.
    EXPECT_EQ(read_file(scene.scratch / "fsync-mark"), "file\ndirectory\n");
}

// Whether the ordinary user may run this build at all: a build under a folder that only its owner may enter
// (root's home, say) is out of that user's reach.
bool ordinary_user_can_run(Build build, fs::path const& directory) {
    // Tried with --version, which needs no keys and writes no files: when even that fails, the
    // reason is where the binary lies and not the file that the case protects.
    Launch version{{"--version"}};
    version.user = ordinary_user;
    SpawnedProgram probe(start_of(build, version, directory));
    return probe.started() && probe.wait_for_exit(30s) == 0;
}

// In both rows the directory would allow a replacement, so a program that just renamed a new file
// over the old one would succeed. It has to respect the protection of the file itself.
void a_protected_file_is_refused(Scene const& scene) {
    struct Row {
        char const* name;
        fs::perms mode;
        bool as_ordinary_user;
    };
    // The system lets root write to a read-only file, so in the first row a refusal under root has
    // to come from the program's own look at the mode. The second row needs a real change of user,
    // since root passes the ordinary checks.
    Row const rows[] = {
        {"a read-only file, for root too", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
         false},
        {"another user's file, for an ordinary user",
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.as_ordinary_user && geteuid() != 0) {
            // Printed and passed over: GTEST_SKIP would leave the function and mark the whole test
            // as skipped, although the first row has run.
            std::cout << "[ skipped  ] " << row.name << ": the test must run as root to run a program as another user\n";
            continue;
        }
        if (row.as_ordinary_user && !ordinary_user_can_run(scene.build, scene.directory)) {
            std::cout << "[ skipped  ] " << row.name << ": the ordinary user (" << ordinary_user
                      << ") cannot run " << binary_of(scene.build).string() << " where it lies\n";
            continue;
        }
        fs::path const name = scene.directory / "zhq96-AB.app";
        // A new file for each row, as the one before may be read-only. Removing it depends on the
        // directory's permissions and not on the file's own.
        fs::remove(name);
        write_text(name, "an older application\r\n");
        // After the writing, because a file that is already read-only could not be opened to write
        // the older text, except by root.
        fs::permissions(name, row.mode);
        fs::permissions(scene.directory, fs::perms::all);  // the directory itself would take a new file
        Launch launch{{"--headless", "--keys", std::string(whole_application)}};
        if (row.as_ordinary_user) launch.user = ordinary_user;
        Scene::Outcome const run = scene.run(launch);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.standard_error, headless_line(name.string()) + ": Permission denied\n");
        EXPECT_EQ(read_file(name), "an older application\r\n");
        EXPECT_EQ(scene.entries(), std::vector<std::string>{"zhq96-AB.app"});
    }
}

// The application is written as a new file that takes the old one's name. Such a file starts with
// the mode and owner of whoever runs the program, so those of the old file have to be carried
// over.
void a_replaced_file_keeps_its_mode_and_owner(Scene const& scene) {
    std::string const application = scene.reference("zhq96-AB.app");
    bool const root = geteuid() == 0;
    for (mode_t const mode : {0600, 0640, 0755}) {
        SCOPED_TRACE(mode);
        fs::path const name = scene.directory / "zhq96-AB.app";
        fs::remove(name);
        write_text(name, "an older application\r\n");
        // Set outright, because the mode of a newly created file is cut down by the umask of
        // whoever runs the tests.
        ASSERT_EQ(chmod(name.c_str(), mode), 0);
        if (root) {
            // Giving a file away takes root. The new file would then belong to user 0, so finding
            // 1234 afterwards shows that the owner was carried over.
            ASSERT_EQ(chown(name.c_str(), 1234, 1234), 0);
        }
        Scene::Outcome const run = scene.run({{"--headless", "--keys", std::string(whole_application)}});
        EXPECT_EQ(run.code, 0) << run.standard_error;
        EXPECT_EQ(read_file(name), application);
        struct stat status {};
        ASSERT_EQ(stat(name.c_str(), &status), 0);
        // The mask removes the file type and keeps the permissions: a regular file with 0100640 in
        // st_mode gives 0640.
        EXPECT_EQ(status.st_mode & 07777, mode);
        if (root) {
            EXPECT_EQ(status.st_uid, 1234u);
            EXPECT_EQ(status.st_gid, 1234u);
        }
    }
}

// A FIFO of the test's own, opened for reading and never read: a reader that has stalled.
class StalledReader {
public:
    // With fill, the pipe is full before the program starts; without it, the program fills the
    // pipe itself while it runs.
    explicit StalledReader(fs::path const& fifo, bool fill = false) {
        EXPECT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        // Non-blocking, or the open would wait for a writer. While this end stays open, the
        // program can open the FIFO and write to it without an error, until there is no more room.
        m_reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        if (!fill) return;
        // Full before the program starts: its first write waits.
        int const writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        std::string const block(4096, '#');
        // The writer does not block either, so the loop ends with the failed write that finds the
        // pipe full. The bytes remain after the writer is closed, because the reading end is still
        // open.
        while (write(writer, block.data(), block.size()) > 0) {
        }
        close(writer);
    }
    ~StalledReader() { close(m_reader); }
    // Asks the system how many bytes lie unread in the pipe, without taking any of them out.
    std::size_t waiting_bytes() const {
        int bytes = 0;
        ioctl(m_reader, FIONREAD, &bytes);
        return static_cast<std::size_t>(bytes);
    }

private:
    int m_reader = -1;
};

// The program hangs in a write to the trace when the signal comes. It must give up the trace, say
// so, and still finish the cancel with its message, its screen dump and the code 143.
void a_signal_gets_through_a_trace_nobody_reads(Scene const& scene) {
    StalledReader const reader(scene.directory / "trace");
    Child child(scene.build, {{"--headless", "--keys", long_intro, "--trace", "trace", "--screen-dump", "dump"}},
                scene.directory);
    // 65536 bytes is the usual capacity of a pipe on Linux. Once that many are waiting, the
    // program's next write to the trace blocks.
    ASSERT_TRUE(wait_until([&] { return reader.waiting_bytes() >= 65536; }, 20s)) << "the pipe never filled";
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait_for_exit(10s), 143);
    EXPECT_EQ(child.standard_error(),
              "zhqapp: cannot write the trace file trace: interrupted while waiting for its reader\n");
    EXPECT_TRUE(child.standard_output().ends_with(cancel_message));
    EXPECT_NE(read_file(scene.directory / "dump").find("What, no app??"), std::string::npos);
}

void a_signal_gets_through_a_trace_without_reader(Scene const& scene) {
    // Opening a FIFO for writing waits until someone opens it for reading, which nobody does here,
    // so the program waits before it has written a line of the trace.
    ASSERT_EQ(mkfifo((scene.directory / "trace").c_str(), 0644), 0);
    Child child(scene.build, {{"--headless", "--keys", long_intro, "--trace", "trace", "--screen-dump", "dump"}},
                scene.directory);
    std::this_thread::sleep_for(300ms);  // waiting in the open
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait_for_exit(10s), 143);
    // The whole output and not just its end: the banner had not been printed when the signal came,
    // and must not follow afterwards.
    EXPECT_EQ(child.standard_output(), cancel_message);
    EXPECT_NE(read_file(scene.directory / "dump").find("What, no app??"), std::string::npos);
}

// The screen dump is written as the run ends: into a FIFO nobody opens, the signal that ended the run also
// ends the wait for a reader, and the run still ends as the signal asked.
void a_signal_gets_through_a_screen_dump_without_reader(Scene const& scene) {
    // Found only when the run is over, so the signal first cancels the intro and then has to end
    // the wait for this FIFO as well.
    ASSERT_EQ(mkfifo((scene.directory / "dump").c_str(), 0644), 0);
    Child child(scene.build, {{"--headless", "--keys", long_intro, "--trace", "trace", "--screen-dump", "dump"}},
                scene.directory);
    std::this_thread::sleep_for(300ms);  // in the intro
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait_for_exit(10s), 143);
    EXPECT_TRUE(child.standard_output().ends_with(cancel_message));
    EXPECT_EQ(child.standard_error(),
              "zhqapp: cannot write the screen dump dump: interrupted while waiting for its reader\n");
    // The failed dump must not cost the trace its last line.
    EXPECT_TRUE(read_file(scene.directory / "trace").ends_with("\nexit 143\n"));
}

void a_signal_gets_through_a_standard_output_nobody_reads(Scene const& scene) {
    fs::path const fifo = scene.scratch / "out";
    // Filled beforehand, so the banner, the first text printed, already finds no room.
    StalledReader const reader(fifo, true);
    Launch launch{{"--headless", "--keys", long_intro, "--trace", "trace", "--screen-dump", "dump"}};
    launch.standard_output = fifo.string();
    Child child(scene.build, launch, scene.directory);
    std::this_thread::sleep_for(300ms);  // waiting in the banner's write
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait_for_exit(10s), 143);
    EXPECT_EQ(child.standard_error(),
              "zhqapp: cannot write to standard output: interrupted while waiting for its reader\n");
    // Losing standard output must not take the other two outputs with it: the trace is complete
    // and the dump holds the cancelled screen.
    EXPECT_TRUE(read_file(scene.directory / "trace").ends_with("\nexit 143\n"));
    EXPECT_NE(read_file(scene.directory / "dump").find("What, no app??"), std::string::npos);
}

// Every write to /dev/full fails for lack of space. An answer that did not reach its reader must
// not end with 0, as a script would take that for success.
void help_and_version_into_a_full_device(Scene const& scene) {
    for (char const* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        Launch launch{{option}};
        launch.standard_output = "/dev/full";
        Scene::Outcome const run = scene.run(launch);
        EXPECT_EQ(run.code, 4);
        EXPECT_EQ(run.standard_error, "zhqapp: cannot write to standard output: No space left on device\n");
    }
}

// Two things fail in one run: the application, whose name is taken by a directory, and the screen
// dump. The exit code is that of the application, 1 and not 4, and both messages appear in the
// order in which the failures happened.
void the_programs_own_failure_comes_first(Scene const& scene) {
    fs::create_directory(scene.directory / "zhq96-AB.app");
    Scene::Outcome const run =
        scene.run({{"--headless", "--keys", std::string(whole_application), "--screen-dump", "/dev/full"}});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.standard_error, headless_line((scene.directory / "zhq96-AB.app").string()) +
                                      ": Is a directory\n"
                                      "zhqapp: cannot write the screen dump /dev/full: No space left on device\n");
    EXPECT_TRUE(run.standard_output.ends_with("\nApp could not be created!\r\nCheck HD space and write-protect tabs.\r\n"));
}

void an_empty_screen_dump_name_is_refused_before_the_run(Scene const& scene) {
    Scene::Outcome const run =
        scene.run({{"--headless", "--keys", std::string(whole_application), "--screen-dump", ""}});
    EXPECT_EQ(run.code, 4);
    EXPECT_EQ(run.standard_error, "zhqapp: cannot write the screen dump : No such file or directory\n");
    // No banner and no application, although the keys would have completed the form: the name is
    // looked at before the run and not when the dump is due.
    EXPECT_EQ(run.standard_output, "");
    EXPECT_EQ(scene.entries(), std::vector<std::string>{});
}

// The dump takes the link's place under its name and is not written through it, so the file that
// the link points to keeps its contents during the run and after it.
void a_screen_dump_link_is_replaced_at_the_end(Scene const& scene) {
    write_text(scene.directory / "target", "someone else's file\n");
    fs::create_symlink("target", scene.directory / "dump");
    Child child(scene.build, {{"--headless", "--keys", long_intro, "--trace", "trace", "--screen-dump", "dump"}},
                scene.directory);
    ASSERT_TRUE(wait_until([&] { return trace_shows_a_frame(scene.directory / "trace"); }, 20s));
    EXPECT_EQ(read_file(scene.directory / "target"), "someone else's file\n") << "touched at the start of the run";
    // In the middle of the run the directory holds just these names, so no temporary file has been
    // made for the dump yet.
    EXPECT_EQ(scene.entries(), (std::vector<std::string>{"dump", "target", "trace"}));
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait_for_exit(20s), 143);
    EXPECT_EQ(read_file(scene.directory / "target"), "someone else's file\n");
    EXPECT_FALSE(fs::is_symlink(scene.directory / "dump"));
    EXPECT_NE(read_file(scene.directory / "dump").find("What, no app??"), std::string::npos);
}

void a_failed_application_says_which_file_and_why(Scene const& scene) {
    fs::create_directory(scene.directory / "zhq96-AB.app");
    Scene::Outcome const run = scene.run({{"--headless", "--keys", std::string(whole_application)}});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.standard_error, headless_line((scene.directory / "zhq96-AB.app").string()) + ": Is a directory\n");
    EXPECT_TRUE(run.standard_output.ends_with("\nApp could not be created!\r\nCheck HD space and write-protect tabs.\r\n"));
    // The directory in the way is still there, and the failed attempt has left no temporary beside
    // it.
    EXPECT_EQ(scene.entries(), std::vector<std::string>{"zhq96-AB.app"});
}

// Some outputs can be seen to be impossible before the run, such as those in a missing directory,
// and are refused without printing anything. Others, such as /dev/full, open well and fail when
// written to. Both kinds end with 4.
void an_output_that_cannot_be_written_ends_with_code_4(Scene const& scene) {
    struct Row {
        std::vector<std::string> arguments;
        std::string_view message;     // the whole line on standard error, without "zhqapp: " and the line end
        bool refused_before_the_run;  // nothing ran: no banner, no application
    };
    Row const rows[] = {
        {{"--trace", "/dev/full"}, "cannot write the trace file /dev/full: No space left on device", false},
        {{"--screen-dump", "/dev/full"}, "cannot write the screen dump /dev/full: No space left on device", false},
        {{"--trace", "missing/trace"}, "cannot write the trace file missing/trace: No such file or directory", true},
        {{"--screen-dump", "missing/screen"}, "cannot write the screen dump missing/screen: No such file or directory",
         true},
        {{"--record", "a-file/frames"}, "cannot create a-file/frames: Not a directory", true},
    };
    // An ordinary file where the --record row needs a directory, hence "Not a directory" in its
    // message.
    write_text(scene.directory / "a-file", "in the way\n");
    for (Row const& row : rows) {
        SCOPED_TRACE(row.arguments[1]);
        // An application left by an earlier row would make the check at the end of this one
        // meaningless.
        fs::remove(scene.directory / "zhq96-AB.app");
        std::vector<std::string> arguments = {"--headless", "--keys", std::string(whole_application)};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        Scene::Outcome const run = scene.run({arguments});
        EXPECT_EQ(run.code, 4);
        EXPECT_EQ(run.standard_error, "zhqapp: " + std::string(row.message) + "\n");
        EXPECT_EQ(run.standard_output.empty(), row.refused_before_the_run) << run.standard_output;
        // A trace that fails ends the run there, long before the form; a screen dump can only fail at the end.
        bool const application_expected = row.arguments[0] == "--screen-dump" && !row.refused_before_the_run;
        // For --screen-dump /dev/full the application must exist, as the dump comes last. For
        // --screen-dump missing/screen it must not, as nothing ran.
        EXPECT_EQ(fs::exists(scene.directory / "zhq96-AB.app"), application_expected);
    }
}

// On a disk that fills up, neither a frame nor the screen dump is left half-written, and the older dump stays.
void a_full_disk_leaves_nothing_half_written(Scene const& scene) {
    // 262144 bytes, little enough for the frames of the intro to fill it.
    SmallDisk const disk("nothing-lost-disk", 256 * 1024);
    // Leaves this function and marks the test as skipped, with the disk's own reason.
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();

    // Frames fill the disk during the intro: the run ends at the frame that did not fit.
    std::string const frames_directory = (disk.path() / "frames").string();
    // The wait keeps the intro going long enough to fill the disk. The trace and the dump are
    // relative names in the working directory, not on the small disk, so both can still be
    // finished after the failure.
    Scene::Outcome const recorded = scene.run({{"--headless", "--keys", "{wait 5000}" + std::string(whole_application),
                                                "--record", frames_directory, "--trace", "trace", "--screen-dump",
                                                "dump"}});
    EXPECT_EQ(recorded.code, 4);
    std::string const error = recorded.standard_error;
    std::string const before = "zhqapp: cannot write " + frames_directory + "/";
    std::string const after = ".png: No space left on device\n";
    // The message must be the fixed beginning, six digits and the fixed end, so the number can be
    // cut out by position.
    ASSERT_TRUE(error.starts_with(before) && error.ends_with(after) && error.size() == before.size() + 6 + after.size())
        << error;
    // "000042" gives 42; stoi reads decimal here, whatever the leading zeros.
    int const failed_frame = std::stoi(error.substr(before.size(), 6));
    // Frames are counted from 1, so when frame 42 does not fit, 41 files must be there.
    std::vector<std::string> const frames = names_in(frames_directory);
    // Each frame before the failed one is there whole, and nothing else: no temporary file.
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(failed_frame - 1));
    for (int frame = 1; frame < failed_frame; ++frame) {
        char name[16];
        std::snprintf(name, sizeof name, "%06d.png", frame);
        // The names are padded to six digits, so their sorted order is also the order of the
        // frames.
        EXPECT_EQ(frames[frame - 1], name);
        // Reading the picture shows that the file is an image and not just a name; an unfinished
        // one would not do.
        EXPECT_EQ(read_png(fs::path(frames_directory) / name).width, 320) << name;
    }
    // The last event before the exit is the frame that could not be stored: the run did not go on
    // without it.
    EXPECT_TRUE(read_file(scene.directory / "trace").ends_with("show\nexit 4\n"));
    std::string const dump = read_file(scene.directory / "dump");
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 25);
    EXPECT_FALSE(fs::exists(scene.directory / "zhq96-AB.app"));

    // The disk is full now; an older screen dump on it stays as it was.
    fs::remove_all(disk.path() / "frames");
    write_text(disk.path() / "screen", "an older screen\n");
    disk.fill();
    Scene::Outcome const dumped = scene.run(
        {{"--headless", "--keys", std::string(whole_application), "--screen-dump", (disk.path() / "screen").string()}});
    EXPECT_EQ(dumped.code, 4);
    EXPECT_EQ(dumped.standard_error, "zhqapp: cannot write the screen dump " + (disk.path() / "screen").string() +
                                         ": No space left on device\n");
    EXPECT_EQ(read_file(disk.path() / "screen"), "an older screen\n");
    // Only the file that took up the space and the older dump: the attempt at a new dump has left
    // no temporary behind.
    EXPECT_EQ(names_in(disk.path()), (std::vector<std::string>{"filler", "screen"}));
}

// While the key script is still being read, before the machine exists, a signal is kept for the run, which then
// cancels at its start.
void a_signal_before_the_program_starts(Scene const& scene) {
    // The three places where a program can be held up while it reads its script. In the last two
    // it cannot go on by itself, so the signal has to break the wait.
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
        // All rows share one working directory, and a file or FIFO named keys from the row before
        // would stand in the way of the new one.
        for (auto const& entry : fs::directory_iterator(scene.directory)) fs::remove_all(entry.path());
        fs::path const keys = scene.directory / "keys";
        if (row.waiting == Waiting::reading_a_long_script) {
            // The 15 << 20 extra keys, 15728640 bytes, keep the script under the limit of
            // 16777216, so it is accepted but takes time to read and parse.
            write_text(keys, std::string(whole_application) + std::string(15 << 20, 'z'));
        } else {
            // No writer has it open, so the program waits as soon as it opens its key file.
            ASSERT_EQ(mkfifo(keys.c_str(), 0600), 0);
        }
        Child child(scene.build, {{"--headless", "--keys-file", "keys", "--trace", "trace"}}, scene.directory);
        // SIGHUP is the one that Node itself does not catch: caught, all three are the program's.
        ASSERT_TRUE(wait_until([&] { return child.catches(SIGHUP); }, 10s));
        if (row.waiting != Waiting::reading_a_long_script) std::this_thread::sleep_for(300ms);  // waiting on the pipe
        // Stays at -1 in the rows without a writer, so that the close further down is passed over.
        int writer = -1;
        if (row.waiting == Waiting::on_a_pipe_with_half_a_script) {
            // Refused (ENXIO) until the program has the FIFO open for reading.
            ASSERT_TRUE(wait_until([&] { return (writer = open(keys.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }, 10s));
            // Five bytes that break off inside a key's name. The writer stays open, so the program
            // finds no end of file and has to wait for the rest.
            ASSERT_EQ(write(writer, "x{Ent", 5), 5);
            std::this_thread::sleep_for(100ms);
        }

        child.signal(SIGTERM);

        EXPECT_EQ(child.wait_for_exit(10s), 143) << child.standard_error();
        // Closed only after the program has ended. Any sooner, it would see the end of the file
        // and could refuse the broken script before the signal had its effect.
        if (writer >= 0) close(writer);
        EXPECT_EQ(child.standard_error(), "");
        // Here the script may be finished before the signal comes, and the banner already printed,
        // so just the end of the output is certain. The pipe rows cannot get that far and are
        // checked exactly.
        if (row.waiting == Waiting::reading_a_long_script) {
            EXPECT_TRUE(child.standard_output().ends_with(cancel_message)) << child.standard_output();
        } else {
            // Nothing of the program ran: no banner, no fade, only the cancel.
            EXPECT_EQ(child.standard_output(), cancel_message);
            EXPECT_EQ(read_file(scene.directory / "trace"), cancelled_at_once_trace);
        }
        EXPECT_EQ(scene.entries(), (std::vector<std::string>{"keys", "trace"}));
    }
}

// Standard output that nobody reads any more must not stop the program half-way.
void a_standard_output_whose_reader_has_gone(Scene const& scene) {
    Launch launch{{"--headless", "--keys", std::string(whole_application)}};
    // Writing to a pipe without a reader raises SIGPIPE, which ends a process unless it is ignored
    // or handled. The application must be written all the same.
    launch.output_reader_gone = true;
    Scene::Outcome const run = scene.run(launch);
    EXPECT_EQ(run.code, 0) << run.standard_error;
    EXPECT_TRUE(fs::exists(scene.directory / "zhq96-AB.app"));
}

// Started with standard descriptors closed, the program must not let its trace take number 1, where the screen
// text goes, nor let the application take number 2, where the messages go.
void closed_standard_descriptors(Scene const& scene) {
    // A newly opened file gets the lowest free number. With 1 closed, the first file the program
    // opens would become its standard output and collect the screen text; with 1 and 2 closed, the
    // next one would collect the messages.
    std::vector<int> const rows[] = {{1}, {1, 2}, {0, 1, 2}};
    for (std::vector<int> const& closed : rows) {
        SCOPED_TRACE(closed.size());
        for (auto const& entry : fs::directory_iterator(scene.directory)) fs::remove_all(entry.path());
        Launch launch{{"--headless", "--keys", std::string(whole_application), "--trace", "trace"}};
        launch.closed = closed;
        Scene::Outcome const run = scene.run(launch);
        EXPECT_EQ(run.code, 0);
        // The first line of the application is 13 characters and \r\n, 15 bytes in all; screen
        // text or messages in front of it would show here.
        EXPECT_EQ(read_file(scene.directory / "zhq96-AB.app").substr(0, 15), "ZHQ Applicant\r\n");
        std::istringstream trace(read_file(scene.directory / "trace"));
        int lines = 0;
        for (std::string line; std::getline(trace, line); ++lines) {
            // The event is the word before the first blank. A line without a blank, such as
            // "show", is taken whole, because substr stops at the end of the line.
            std::string const event = line.substr(0, line.find(' '));
            ASSERT_TRUE(event == "mode" || event == "dac" || event == "retrace" || event == "show" || event == "key" ||
                        event == "print" || event == "ask" || event == "field" || event == "exit")
                << "line " << lines + 1 << ": " << line;
        }
        // An empty trace would pass the loop without a single check, so the number of lines is
        // asked for as well.
        EXPECT_GT(lines, 1000);
    }
}

// The reasons for skipping a Node row are shown to whoever runs the tests. This one belongs to the
// rows in which the program is held by a pipe when the signal comes.
constexpr char const* node_one_thread =
    "Node writes and opens on its one thread: a pipe that takes nothing holds its event loop, and the signal with it";
// For the rows that need a second signal to be acted on while the file is still being written.
constexpr char const* node_signals_between_turns =
    "Node sees a signal only when the program gives its event loop a turn, after the file is written";
constexpr char const* node_no_unnamed_files =
    "Node's file system layer makes no unnamed files: SIGKILL leaves the named temporary";

// A row's position is its test parameter, and its name becomes part of the test's name, so names
// must be unique and made of letters and digits. A new fault needs just a function and a row here.
Case const cases[] = {
    {"TraceIsEmptiedFirst", nullptr, trace_is_emptied_first},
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
    {"TheLongestKeyFileRuns", nullptr, the_longest_key_file_runs},
    {"KeyScriptErrorsCountCharactersAndEscapeWhatTheyEcho", nullptr,
     key_script_errors_count_characters_and_escape_what_they_echo},
    {"KeysAndTraceThroughPipesAndFifos", nullptr, keys_and_trace_through_pipes},
    {"TheApplicationIsSyncedBeforeItHasItsName", nullptr, the_application_is_synced_before_it_has_its_name},
    {"AProtectedFileIsRefused", nullptr, a_protected_file_is_refused},
    {"AReplacedFileKeepsItsModeAndOwner", nullptr, a_replaced_file_keeps_its_mode_and_owner},
    {"ASignalGetsThroughATraceNobodyReads", node_one_thread, a_signal_gets_through_a_trace_nobody_reads},
    {"ASignalGetsThroughATraceWithoutReader", node_one_thread, a_signal_gets_through_a_trace_without_reader},
    {"ASignalGetsThroughAScreenDumpWithoutReader", node_one_thread, a_signal_gets_through_a_screen_dump_without_reader},
    {"ASignalGetsThroughAStandardOutputNobodyReads", node_one_thread,
     a_signal_gets_through_a_standard_output_nobody_reads},
    {"HelpAndVersionIntoAFullDevice", nullptr, help_and_version_into_a_full_device},
    {"TheProgramsOwnFailureComesFirst", nullptr, the_programs_own_failure_comes_first},
    {"AnEmptyScreenDumpNameIsRefusedBeforeTheRun", nullptr, an_empty_screen_dump_name_is_refused_before_the_run},
    {"AScreenDumpLinkIsReplacedAtTheEnd", nullptr, a_screen_dump_link_is_replaced_at_the_end},
    {"AFailedApplicationSaysWhichFileAndWhy", nullptr, a_failed_application_says_which_file_and_why},
    {"AnOutputThatCannotBeWrittenEndsWithCode4", nullptr, an_output_that_cannot_be_written_ends_with_code_4},
    {"AFullDiskLeavesNothingHalfWritten", nullptr, a_full_disk_leaves_nothing_half_written},
    {"ASignalBeforeTheProgramStartsCancelsAtItsStart", nullptr, a_signal_before_the_program_starts},
    {"AStandardOutputWhoseReaderHasGone", nullptr, a_standard_output_whose_reader_has_gone},
    {"ClosedStandardDescriptorsTakeNoOutput", nullptr, closed_standard_descriptors},
};

// GoogleTest finds this function through the type of its argument and uses it to print the
// parameter; it has to stay in the namespace of Build.
void PrintTo(Build build, std::ostream* out) { *out << (build == Build::native ? "native" : "node"); }

// The parameters are a row's position in cases and the build to run it against.
class NothingLost : public ::testing::TestWithParam<std::tuple<std::size_t, Build>> {};

TEST_P(NothingLost, InEitherBuild) {
    auto const [index, build] = GetParam();
    Case const& c = cases[index];
    if (build == Build::node) {
        // Asked first, so that a row Node cannot meet gives its real reason, whether or not the
        // web build exists.
        if (c.node_cannot) GTEST_SKIP() << c.node_cannot;
        // Only once the web build is made and finished: web.node_faults runs this column after it.
        if (!std::getenv("ZHQ_NODE_COLUMN")) GTEST_SKIP() << "the Node column runs in web.node_faults (ctest -L web)";
        // The shell's own lookup, with its output thrown away; a status other than 0 means that
        // there is no node on the PATH.
        if (std::system("command -v node >/dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
        if (!fs::exists(ZHQAPP_NODE_BINARY)) {
            GTEST_SKIP() << ZHQAPP_NODE_BINARY << " is missing: the web build is not made (ctest -L web makes it)";
        }
    }
    fs::path const base = scratch_directory("nothing-lost");
    // The working directory and scratch lie side by side, so that a case can list the one without
    // seeing its own aids in the other.
    Scene const scene{build, base / "work", base / "scratch"};
    fs::create_directories(scene.directory);
    fs::create_directories(scene.scratch);
    // Nothing may follow that relies on the check: a failed ASSERT or a skip inside it returns
    // here and does not end the test body.
    c.check(scene);
}

// Every row is paired with both builds, so a Node test that cannot run still appears in the list,
// as skipped and with its reason.
INSTANTIATE_TEST_SUITE_P(Faults, NothingLost,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(cases)),
                                            ::testing::Values(Build::native, Build::node)),
                         [](auto const& info) {
                             // The first row gives TraceIsEmptiedFirst_Native and
                             // TraceIsEmptiedFirst_Node; without the ending, the two would have
                             // the same name, which GoogleTest does not accept.
                             return std::string(cases[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) == Build::native ? "_Native" : "_Node");
                         });

}  // namespace
