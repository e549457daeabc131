#pragma once
// The fault table that the nothing_lost_*_binary_test.cpp files fill, one behaviour each: every case is run
// against the native zhqapp and against zhqapp-node wherever Node can meet it, as
// Faults/NothingLost.InEitherBuild/NAME_BUILD. The Node column is skipped, saying why, where it cannot, and where
// the web build has not been made; ctest runs it as web.node_faults, after the web build.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/program_process.h"

namespace faults {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum class Build { native, node };

constexpr std::string_view whole_application =
    "xNick{Enter}a{Enter}b{Enter}{Enter}{Enter}{Enter}{Enter}a{Enter}n{Enter}"
    "{Enter}k";
constexpr std::string_view cancel_message = "\nWhat, no app??\r\n";
// The intro until it is interrupted: far more retraces than a test waits.
constexpr char const* long_intro = "{wait 1000000}x";
constexpr uid_t ordinary_user = 65534;  // nobody

inline fs::path binary_of(Build build) { return build == Build::native ? ZHQAPP_BINARY : ZHQAPP_NODE_BINARY; }

// The native column's program is zhqapp.exe under Wine: the system's own answer where Windows says another.
inline bool const native_is_windows = std::string_view(ZHQAPP_SYSTEM) == "windows";

struct Launch {
    Launch(std::vector<std::string> arguments_ = {}, std::vector<std::string> environment_ = {})
        : arguments(std::move(arguments_)), environment(std::move(environment_)) {}

    std::vector<std::string> arguments;
    std::string shell;                     // instead of arguments: a sh command, the binary in "$ZHQAPP"
    std::string standard_output;           // a path; a file of the test's own when empty
    std::vector<std::string> environment;  // NAME=VALUE, added to the test's own
    bool hangup_ignored = false;           // as nohup starts a program
    std::vector<int> held_signals;         // blocked and already sent at the start, as while the program holds them
    std::optional<uid_t> user;             // run as this user (and as its own group) instead of the test's
    std::vector<int> closed;               // standard descriptors left closed, as a careless caller leaves them
    bool output_reader_gone = false;       // standard output a pipe whose reader has already gone
};

// Launches so far: each keeps its outputs apart, as several may run at once.
inline int g_launches = 0;

// The launch as SpawnedProgram (support/program_process.h) starts it: the binary, or a shell with the binary in
// "$ZHQAPP"; its standard error, and its standard output unless the launch names one, in files of the test's own.
inline ProgramStart start_of(Build build, Launch const& launch, fs::path const& directory) {
    std::string const binary = binary_of(build).string();
    ProgramStart start{launch.shell.empty() ? fs::path(binary) : fs::path("/bin/sh"),
                       launch.shell.empty() ? launch.arguments : std::vector<std::string>{"-c", launch.shell},
                       directory, scratch_directory("lost-outputs-" + std::to_string(++g_launches))};
    start.environment = launch.environment;
    start.environment.push_back("ZHQAPP=" + binary);
    // A shim in front of a sanitized binary: the sanitizer's runtime need not come first.
    start.environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    start.closed_descriptors = launch.closed;
    start.standard_output = launch.standard_output;
    start.standard_output_reader_gone = launch.output_reader_gone;
    start.hangup_ignored = launch.hangup_ignored;
    start.held_signals = launch.held_signals;
    start.user = launch.user;
    return start;
}

// The binary running in the background, in its working directory.
class Child : public SpawnedProgram {
public:
    Child(Build build, Launch const& launch, fs::path const& directory)
        : SpawnedProgram(start_of(build, launch, directory)) {
        EXPECT_TRUE(started()) << state();
    }
};

// The names in a directory, sorted.
inline std::vector<std::string> names_in(fs::path const& directory) {
    std::vector<std::string> names;
    for (auto const& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What a case is handed: its build, its working directory, and ways to run the binary there.
struct Scene {
    Build build;
    fs::path directory;
    fs::path scratch;  // beside the working directory, for what the program must not see among its files

    struct Outcome {
        std::optional<int> code;
        std::string standard_output, standard_error;
    };

    Outcome run(Launch const& launch) const {
        Child child(build, launch, directory);
        std::optional<int> const code = child.wait_for_exit(60s);
        return {code, child.standard_output(), child.standard_error()};
    }

    // The names in the working directory, sorted.
    std::vector<std::string> entries() const { return names_in(directory); }

    // A slow disk: each fsync marks the mark file, then takes this long.
    std::vector<std::string> slow_disk(int seconds, bool no_unnamed_files = false) const {
        std::vector<std::string> environment = {"LD_PRELOAD=" ZHQ_SLOW_DISK_SHIM,
                                                "ZHQ_FSYNC_MARK=" + (scratch / "fsync-mark").string(),
                                                "ZHQ_FSYNC_SECONDS=" + std::to_string(seconds)};
        if (no_unnamed_files) environment.push_back("ZHQ_NO_TMPFILE=1");
        return environment;
    }
    bool fsync_began() const { return fs::exists(scratch / "fsync-mark"); }

    // The file and trace a whole application gives, in a directory of their own: what a case must end with.
    std::string reference(std::string const& what) const {
        fs::path const elsewhere = scratch / "reference";
        fs::create_directories(elsewhere);
        Scene const other{build, elsewhere, scratch / "reference-scratch"};
        fs::create_directories(other.scratch);
        Outcome const outcome =
            other.run({{"--headless", "--keys", std::string(whole_application), "--trace", "trace"}});
        EXPECT_EQ(outcome.code, 0) << outcome.standard_error;
        return read_file(elsewhere / what);
    }
};

// The line of an application that cannot be written, which names it by its whole path: under Wine on the drive
// Z: that holds the Linux root, with Windows' separator.
inline std::string headless_line(Build build, fs::path const& path) {
    std::string shown = path.string();
    if (native_is_windows && build == Build::native) {
        std::ranges::replace(shown, '/', '\\');
        shown = "Z:" + shown;
    }
    return "zhqapp: cannot write " + shown;
}

// What the system says of a missing file whose name holds a control character, which Windows allows in no name.
inline std::string_view missing_control_name_reason(Build build) {
    return native_is_windows && build == Build::native ? "Invalid argument" : "No such file or directory";
}

// What the system says of a write into a pipe whose reader has gone: Windows' C library reads its "no data" as
// an invalid argument.
inline std::string_view reader_gone_reason(Build build) {
    return native_is_windows && build == Build::native ? "Invalid argument" : "Broken pipe";
}

inline void write_text(fs::path const& path, std::string const& text) { std::ofstream(path, std::ios::binary) << text; }

inline bool trace_shows_a_frame(fs::path const& trace) {
    return read_file(trace).find("\nshow\n") != std::string::npos;
}

struct Case {
    char const* name;
    char const* node_cannot;  // why the Node build cannot meet it; nullptr where it must
    std::function<void(Scene const&)> check;
};

constexpr char const* node_one_thread =
    "Node writes and opens on its one thread: a pipe that takes nothing holds its event loop, and the signal with it";
constexpr char const* node_signals_between_turns =
    "Node sees a signal only when the program gives its event loop a turn, after the file is written";
constexpr char const* node_no_unnamed_files =
    "Node's file system layer makes no unnamed files: SIGKILL leaves the named temporary";

// Adds a file's cases to the table, each to be run in both builds.
struct FaultCases {
    FaultCases(std::initializer_list<Case> cases);
};

}  // namespace faults
