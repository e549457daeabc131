// An output that cannot be written, or only in part: said in one line, with its own code, nothing
// half-written, the program's own failure first.

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/fault_table.h"
#include "support/png_reader.h"
#include "support/small_disk.h"

namespace {

using namespace faults;

void trace_is_emptied_first(Scene const& scene) {
    std::string older;
    for (int line = 0; line < 20000; ++line) older += "an older, longer trace\n";
    write_text(scene.directory / "trace", older);
    Scene::Outcome const run =
        scene.run({{"--headless", "--keys", std::string(whole_application), "--trace", "trace"}});
    EXPECT_EQ(run.code, 0) << run.standard_error;
    EXPECT_EQ(read_file(scene.directory / "trace"), scene.reference("trace"));
}

// Standard output on a full device: whatever went there is lost, which is said in one line, with code 4 unless
// the program's own code comes first; a run goes on to its end, and the application is written all the same.
void standard_output_into_a_full_device(Scene const& scene) {
    struct Row {
        std::vector<std::string> arguments;
        int code;
        std::string first_lines;
        bool application_written;
    };
    Row const rows[] = {
        {{"--help"}, 4, "", false},
        {{"--version"}, 4, "", false},
        {{"--headless", "--keys", std::string(whole_application)}, 4, "", true},
        {{"--headless", "--keys", "x"}, 3, "zhqapp: the key script has no key left\n", false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.arguments.back());
        fs::remove(scene.directory / "zhq96-AB.app");
        Launch launch{row.arguments};
        launch.standard_output = "/dev/full";
        Scene::Outcome const run = scene.run(launch);
        EXPECT_EQ(run.code, row.code);
        EXPECT_EQ(run.standard_error,
                  row.first_lines + "zhqapp: cannot write to standard output: No space left on device\n");
        EXPECT_EQ(fs::exists(scene.directory / "zhq96-AB.app"), row.application_written);
    }
}

void the_programs_own_failure_comes_first(Scene const& scene) {
    fs::create_directory(scene.directory / "zhq96-AB.app");
    Scene::Outcome const run =
        scene.run({{"--headless", "--keys", std::string(whole_application), "--screen-dump", "/dev/full"}});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.standard_error, headless_line(scene.build, scene.directory / "zhq96-AB.app") +
                                      ": Is a directory\n"
                                      "zhqapp: cannot write the screen dump /dev/full: No space left on device\n");
    EXPECT_TRUE(
        run.standard_output.ends_with("\nApp could not be created!\r\nCheck HD space and write-protect tabs.\r\n"));
}

// The trace's last step, its close, fails (as a network disk's may): said in one line, and code 4 only where the
// run had no code of its own to keep. A close asked for is no code of the run's own.
void a_trace_whose_close_fails(Scene const& scene) {
    struct Row {
        char const* name;
        std::vector<std::string> keys;  // the arguments that give them
        int traced_code;                // the program's, in the trace's last line, written whole before the close
        int code;
        std::string first_lines;
    };
    Row const rows[] = {
        {"a whole application", {"--keys", std::string(whole_application)}, 0, 4, ""},
        {"keys that run out", {"--keys", "x"}, 3, 3, "zhqapp: the key script has no key left\n"},
        // The shim's SIGTERM comes while the program waits for the key file's first bytes.
        {"a signal while the key file is awaited", {"--keys-file", "keys"}, 143, 4, ""},
    };
    ASSERT_EQ(mkfifo((scene.directory / "keys").c_str(), 0600), 0);
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // The shim's signal before a wait cannot reach Node's waits, which are its own.
        if (scene.build == Build::node && row.traced_code == 143) continue;
        std::vector<std::string> arguments = {"--headless", "--trace", "trace"};
        arguments.insert(arguments.end(), row.keys.begin(), row.keys.end());
        Scene::Outcome const run =
            scene.run(Launch(arguments, {"LD_PRELOAD=" ZHQ_SLOW_DISK_SHIM, "ZHQ_CLOSE_FAILS=trace",
                                         "ZHQ_SIGNAL_BEFORE_WAIT=" + std::to_string(SIGTERM)}));
        EXPECT_EQ(run.code, row.code);
        EXPECT_EQ(run.standard_error,
                  row.first_lines + "zhqapp: cannot write the trace file trace: Input/output error\n");
        EXPECT_TRUE(read_file(scene.directory / "trace").ends_with("\nexit " + std::to_string(row.traced_code) + "\n"));
    }
}

// The application's close fails after its last write: the run says so as for any application not written, and
// leaves the name as it found it, with a file there or none.
void an_application_whose_close_fails(Scene const& scene) {
    for (bool const older : {false, true}) {
        SCOPED_TRACE(older ? "over an older application" : "where nothing had the name");
        fs::path const name = scene.directory / "zhq96-AB.app";
        fs::remove(name);
        if (older) write_text(name, "an older application\r\n");
        Scene::Outcome const run =
            scene.run(Launch({"--headless", "--keys", std::string(whole_application)},
                             {"LD_PRELOAD=" ZHQ_SLOW_DISK_SHIM, "ZHQ_CLOSE_FAILS=zhq96-AB.app"}));
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.standard_error, headless_line(scene.build, name) + ": Input/output error\n");
        EXPECT_TRUE(
            run.standard_output.ends_with("\nApp could not be created!\r\nCheck HD space and write-protect tabs.\r\n"));
        EXPECT_EQ(scene.entries(), older ? std::vector<std::string>{"zhq96-AB.app"} : std::vector<std::string>{});
        if (older) {
            EXPECT_EQ(read_file(name), "an older application\r\n");
        }
    }
}

constexpr char const* node_write_unreached = "the shim's write that takes nothing does not reach Node's own writes";

// A write that takes nothing and says no more is a device with no room left, as a full disk is, on every system.
void a_write_that_takes_nothing(Scene const& scene) {
    Scene::Outcome const run =
        scene.run(Launch({"--headless", "--keys", std::string(whole_application), "--trace", "trace"},
                         {"LD_PRELOAD=" ZHQ_SLOW_DISK_SHIM, "ZHQ_WRITE_TAKES_NOTHING=trace"}));
    EXPECT_EQ(run.code, 4);
    EXPECT_EQ(run.standard_error, "zhqapp: cannot write the trace file trace: No space left on device\n");
    // The trace's first write: what would follow would be missing from it, and the run ends there.
    EXPECT_EQ(fs::file_size(scene.directory / "trace"), 0u);
    EXPECT_EQ(scene.entries(), std::vector<std::string>{"trace"});
}

void an_empty_screen_dump_name_is_refused_before_the_run(Scene const& scene) {
    Scene::Outcome const run =
        scene.run({{"--headless", "--keys", std::string(whole_application), "--screen-dump", ""}});
    EXPECT_EQ(run.code, 4);
    EXPECT_EQ(run.standard_error, "zhqapp: cannot write the screen dump : No such file or directory\n");
    EXPECT_EQ(run.standard_output, "");
    EXPECT_EQ(scene.entries(), std::vector<std::string>{});
}

void a_failed_application_says_which_file_and_why(Scene const& scene) {
    fs::create_directory(scene.directory / "zhq96-AB.app");
    Scene::Outcome const run = scene.run({{"--headless", "--keys", std::string(whole_application)}});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.standard_error, headless_line(scene.build, scene.directory / "zhq96-AB.app") + ": Is a directory\n");
    EXPECT_TRUE(
        run.standard_output.ends_with("\nApp could not be created!\r\nCheck HD space and write-protect tabs.\r\n"));
    EXPECT_EQ(scene.entries(), std::vector<std::string>{"zhq96-AB.app"});
}

void an_output_that_cannot_be_written_ends_with_code_4(Scene const& scene) {
    struct Row {
        std::vector<std::string> arguments;
        std::string message;          // the whole line on standard error, without "zhqapp: " and the line end
        bool refused_before_the_run;  // nothing ran: no banner, no application
    };
    Row const rows[] = {
        {{"--trace", "/dev/full"}, "cannot write the trace file /dev/full: No space left on device", false},
        {{"--screen-dump", "/dev/full"}, "cannot write the screen dump /dev/full: No space left on device", false},
        {{"--trace", "missing/trace"}, "cannot write the trace file missing/trace: No such file or directory", true},
        {{"--screen-dump", "missing/screen"},
         "cannot write the screen dump missing/screen: No such file or directory",
         true},
        {{"--record", "a-file/frames"}, "cannot create a-file/frames: Not a directory", true},
        {{"--trace", "missing\x1B[2J/trace"},
         "cannot write the trace file missing\\x1B[2J/trace: " + std::string(missing_control_name_reason(scene.build)),
         true},
        // Read-only, as DOS marks a file: refused for root too, whichever output it is.
        {{"--trace", "read-only"}, "cannot write the trace file read-only: Permission denied", true},
        {{"--screen-dump", "read-only"}, "cannot write the screen dump read-only: Permission denied", true},
        // The trace is written through a link: the file it reaches is the one the rule protects.
        {{"--trace", "link-to-read-only"}, "cannot write the trace file link-to-read-only: Permission denied", true},
    };
    write_text(scene.directory / "a-file", "in the way\n");
    write_text(scene.directory / "read-only", "kept as it is\n");
    fs::permissions(scene.directory / "read-only",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_symlink("read-only", scene.directory / "link-to-read-only");
    for (Row const& row : rows) {
        SCOPED_TRACE(row.arguments[1]);
        fs::remove(scene.directory / "zhq96-AB.app");
        std::vector<std::string> arguments = {"--headless", "--keys", std::string(whole_application)};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        Scene::Outcome const run = scene.run({arguments});
        EXPECT_EQ(run.code, 4);
        EXPECT_EQ(run.standard_error, "zhqapp: " + std::string(row.message) + "\n");
        EXPECT_EQ(run.standard_output.empty(), row.refused_before_the_run) << run.standard_output;
        // A trace that fails ends the run there, long before the form; a screen dump can only fail at the end.
        bool const application_expected = row.arguments[0] == "--screen-dump" && !row.refused_before_the_run;
        EXPECT_EQ(fs::exists(scene.directory / "zhq96-AB.app"), application_expected);
    }
    EXPECT_EQ(read_file(scene.directory / "read-only"), "kept as it is\n");
}

// On a disk that fills up, neither a frame nor the screen dump is left half-written, and the older dump stays.
void a_full_disk_leaves_nothing_half_written(Scene const& scene) {
    SmallDisk const disk("nothing-lost-disk", 256 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();

    // Frames fill the disk during the intro: the run ends at the frame that did not fit.
    std::string const frames_directory = (disk.path() / "frames").string();
    Scene::Outcome const recorded =
        scene.run({{"--headless", "--keys", "{wait 5000}" + std::string(whole_application), "--record",
                    frames_directory, "--trace", "trace", "--screen-dump", "dump"}});
    EXPECT_EQ(recorded.code, 4);
    std::string const error = recorded.standard_error;
    std::string const before = "zhqapp: cannot write " + frames_directory + "/";
    std::string const after = ".png: No space left on device\n";
    ASSERT_TRUE(error.starts_with(before) && error.ends_with(after) && error.size() == before.size() + 6 + after.size())
        << error;
    int const failed_frame = std::stoi(error.substr(before.size(), 6));
    std::vector<std::string> const frames = names_in(frames_directory);
    // Each frame before the failed one is there whole, and nothing else: no temporary file.
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(failed_frame - 1));
    for (int frame = 1; frame < failed_frame; ++frame) {
        char name[16];
        std::snprintf(name, sizeof name, "%06d.png", frame);
        EXPECT_EQ(frames[frame - 1], name);
        EXPECT_EQ(read_png(fs::path(frames_directory) / name).width, 320) << name;
    }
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
    EXPECT_EQ(names_in(disk.path()), (std::vector<std::string>{"filler", "screen"}));
}

// Started with standard descriptors closed, the program must not let its trace take number 1, where the screen
// text goes, nor let the application take number 2, where the messages go: a failing screen dump's message must
// not land in the trace.
void closed_standard_descriptors(Scene const& scene) {
    std::vector<int> const rows[] = {{1}, {1, 2}, {0, 1, 2}};
    for (std::vector<int> const& closed : rows) {
        SCOPED_TRACE(closed.size());
        for (auto const& entry : fs::directory_iterator(scene.directory)) fs::remove_all(entry.path());
        Launch launch{
            {"--headless", "--keys", std::string(whole_application), "--trace", "trace", "--screen-dump", "/dev/full"}};
        launch.closed = closed;
        Scene::Outcome const run = scene.run(launch);
        EXPECT_EQ(run.code, 4);
        EXPECT_EQ(read_file(scene.directory / "zhq96-AB.app").substr(0, 15), "ZHQ Applicant\r\n");
        std::istringstream trace(read_file(scene.directory / "trace"));
        int lines = 0;
        for (std::string line; std::getline(trace, line); ++lines) {
            std::string const event = line.substr(0, line.find(' '));
            ASSERT_TRUE(event == "mode" || event == "dac" || event == "retrace" || event == "show" || event == "key" ||
                        event == "print" || event == "ask" || event == "field" || event == "exit")
                << "line " << lines + 1 << ": " << line;
        }
        EXPECT_GT(lines, 1000);
    }
}

// Outputs refused before the run, where the name or the disk can never take them: a name longer than a
// directory entry may be (never cut short onto another file) and a disk mounted read-only.
void outputs_that_can_never_be_written_are_refused_first(Scene const& scene) {
    SmallDisk const disk("nothing-lost-read-only", 64 * 1024);
    std::string const long_name(256, 'a');
    std::string const too_long = "File name too long";
    struct Row {
        std::vector<std::string> arguments;
        std::string message;
        bool needs_the_disk;
    };
    Row const rows[] = {
        {{"--trace", long_name}, "cannot write the trace file " + long_name + ": " + too_long, false},
        {{"--screen-dump", long_name}, "cannot write the screen dump " + long_name + ": " + too_long, false},
        {{"--screen-dump", (disk.path() / "dump").string()},
         "cannot write the screen dump " + (disk.path() / "dump").string() + ": Read-only file system",
         true},
    };
    bool const read_only = disk.mounted() && disk.make_read_only();
    for (Row const& row : rows) {
        SCOPED_TRACE(row.message);
        if (row.needs_the_disk && !read_only) {
            std::cout << "[ skipped  ] a read-only disk: "
                      << (disk.mounted() ? "cannot remount read-only" : disk.why_not()) << "\n";
            continue;
        }
        std::vector<std::string> arguments = {"--headless", "--keys", std::string(whole_application)};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        Scene::Outcome const run = scene.run({arguments});
        EXPECT_EQ(run.code, 4);
        EXPECT_EQ(run.standard_error, "zhqapp: " + row.message + "\n");
        EXPECT_EQ(run.standard_output, "") << "the run began";
        EXPECT_EQ(scene.entries(), std::vector<std::string>{});
    }
}

// The longest name a directory entry may have is taken, by each output a name is given to.
void the_longest_names_are_taken(Scene const& scene) {
    std::string const trace(255, 't'), dump(255, 'd');
    Scene::Outcome const run =
        scene.run({{"--headless", "--keys", std::string(whole_application), "--trace", trace, "--screen-dump", dump}});
    EXPECT_EQ(run.code, 0) << run.standard_error;
    EXPECT_EQ(scene.entries(), (std::vector<std::string>{dump, trace, "zhq96-AB.app"}));
    EXPECT_TRUE(read_file(scene.directory / trace).ends_with("\nexit 0\n"));
    EXPECT_NE(read_file(scene.directory / dump).find("DCC your application"), std::string::npos);
}

// Few open files allowed: the native build needs no more than its outputs; Node cannot start under 20, and says
// so in one line instead of ending without a word.
void few_open_files(Scene const& scene) {
    Launch launch;
    launch.shell = "prlimit --nofile=16 \"$ZHQAPP\" --headless --keys \"$KEYS\" --trace trace --screen-dump dump";
    launch.environment = {"KEYS=" + std::string(whole_application)};
    Scene::Outcome const run = scene.run(launch);
    if (scene.build == Build::native) {
        EXPECT_EQ(run.code, 0) << run.standard_error;
        EXPECT_EQ(scene.entries(), (std::vector<std::string>{"dump", "trace", "zhq96-AB.app"}));
    } else {
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.standard_error, "zhqapp: Node needs 20 open files at least, and this process may have 16\n");
        EXPECT_EQ(scene.entries(), std::vector<std::string>{});
    }
}

// A working directory deeper than a path may be long (5020 bytes): the files are written there all the same, by
// names relative to it. The shell goes down and comes back up, as no path can name the bottom.
void a_working_directory_deeper_than_a_path(Scene const& scene) {
    Launch launch;
    launch.shell =
        "d=$(printf %0250d 0); top=$PWD; for i in $(seq 20); do mkdir $d && cd -P $d || exit 9; done; "
        "\"$ZHQAPP\" --headless --keys \"$KEYS\" --screen-dump dump >/dev/null; e=$?; ls -A; "
        "cd \"$top\" && rm -rf $d; exit $e";
    launch.environment = {"KEYS=" + std::string(whole_application)};
    Scene::Outcome const run = scene.run(launch);
    EXPECT_EQ(run.code, 0) << run.standard_error;
    EXPECT_EQ(run.standard_output, "dump\nzhq96-AB.app\n");
    EXPECT_EQ(run.standard_error, "");
}

FaultCases const cases = {
    {"TraceIsEmptiedFirst", nullptr, trace_is_emptied_first},
    {"StandardOutputIntoAFullDevice", nullptr, standard_output_into_a_full_device},
    {"TheProgramsOwnFailureComesFirst", nullptr, the_programs_own_failure_comes_first},
    {"ATraceWhoseCloseFailsKeepsTheRunsOwnCode", nullptr, a_trace_whose_close_fails},
    {"AnApplicationWhoseCloseFailsIsNotLeft", nullptr, an_application_whose_close_fails},
    {"AWriteThatTakesNothingIsAFullDevice", node_write_unreached, a_write_that_takes_nothing},
    {"AnEmptyScreenDumpNameIsRefusedBeforeTheRun", nullptr, an_empty_screen_dump_name_is_refused_before_the_run},
    {"AFailedApplicationSaysWhichFileAndWhy", nullptr, a_failed_application_says_which_file_and_why},
    {"AnOutputThatCannotBeWrittenEndsWithCode4", nullptr, an_output_that_cannot_be_written_ends_with_code_4},
    {"AFullDiskLeavesNothingHalfWritten", nullptr, a_full_disk_leaves_nothing_half_written},
    {"ClosedStandardDescriptorsTakeNoOutput", nullptr, closed_standard_descriptors},
    {"OutputsThatCanNeverBeWrittenAreRefusedFirst", nullptr, outputs_that_can_never_be_written_are_refused_first},
    {"TheLongestNamesAreTaken", nullptr, the_longest_names_are_taken},
    {"FewOpenFiles", nullptr, few_open_files},
    {"AWorkingDirectoryDeeperThanAPath", nullptr, a_working_directory_deeper_than_a_path},
};

}  // namespace
