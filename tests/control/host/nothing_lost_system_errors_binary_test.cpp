// An error the system reports, as a network disk or a quota may: the same line, in the system's own words, and
// the same code from every build. Where a replaced file is put in place (its close, its rename) the older file
// stays whole at its name and nothing is left beside it; a trace that cannot be opened or written ends the run.

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "support/fault_table.h"

namespace {

using namespace faults;

struct SystemError {
    int number;
    char const* words;  // the system's C library's, as the native build says them
};

// Errors Node has no name for (EDQUOT, ESTALE), one the WebAssembly C library has no number for (EUCLEAN),
// and some it words its own way (EIO, EXDEV).
SystemError const errors[] = {
    {EDQUOT, "Disk quota exceeded"}, {ESTALE, "Stale file handle"},        {EUCLEAN, "Structure needs cleaning"},
    {EIO, "Input/output error"},     {EXDEV, "Invalid cross-device link"}, {ENOSPC, "No space left on device"},
};

constexpr char const* older_application = "an older application\r\n";
constexpr std::string_view not_created = "\nApp could not be created!\r\nCheck HD space and write-protect tabs.\r\n";

// A whole application under the shim's failure, over an older one where there is one: refused in one line.
// The shim's settings that make a step fail with an error.
using Failure = std::vector<std::string> (*)(int error);

std::string with(int error) { return "ZHQ_FAILS_WITH=" + std::to_string(error); }

void a_failure_keeps_the_older_application(Scene const& scene, Failure failure) {
    for (bool const older : {true, false}) {
        for (SystemError const& error : errors) {
            SCOPED_TRACE(std::string(error.words) + (older ? ", over an older application" : ", a first application"));
            fs::remove(scene.directory / "zhq96-AB.app");
            if (older) write_text(scene.directory / "zhq96-AB.app", older_application);
            std::vector<std::string> environment = failure(error.number);
            environment.push_back("LD_PRELOAD=" ZHQ_SLOW_DISK_SHIM);
            Scene::Outcome const run =
                scene.run(Launch({"--headless", "--keys", std::string(whole_application)}, environment));
            EXPECT_EQ(run.code, 1);
            EXPECT_EQ(run.standard_error,
                      headless_line(scene.build, scene.directory / "zhq96-AB.app") + ": " + error.words + "\n");
            EXPECT_TRUE(run.standard_output.ends_with(not_created)) << run.standard_output;
            EXPECT_EQ(scene.entries(), older ? std::vector<std::string>{"zhq96-AB.app"} : std::vector<std::string>{});
            if (older) {
                EXPECT_EQ(read_file(scene.directory / "zhq96-AB.app"), older_application);
            }
        }
    }
}

void a_failed_rename_keeps_the_older_application(Scene const& scene) {
    a_failure_keeps_the_older_application(scene, [](int error) {
        return std::vector<std::string>{"ZHQ_RENAME_FAILS=1", with(error)};
    });
}

// The close releases the file and then says the error, as a network disk's close may.
void a_failed_close_keeps_the_older_application(Scene const& scene) {
    a_failure_keeps_the_older_application(scene, [](int error) {
        return std::vector<std::string>{"ZHQ_CLOSE_FAILS=zhq96-AB.app", with(error)};
    });
}

// Refused before the run where it cannot be opened; where it cannot be written, the run ends there.
void a_trace_that_cannot_be_opened_or_written(Scene const& scene) {
    for (char const* step : {"OPEN", "WRITE"}) {
        bool const opening = std::string_view(step) == "OPEN";
        for (SystemError const& error : errors) {
            SCOPED_TRACE(std::string(step) + ": " + error.words);
            fs::remove(scene.directory / "trace");
            Scene::Outcome const run = scene.run(Launch(
                {"--headless", "--keys", std::string(whole_application), "--trace", "trace"},
                {"LD_PRELOAD=" ZHQ_SLOW_DISK_SHIM, "ZHQ_" + std::string(step) + "_FAILS=trace", with(error.number)}));
            EXPECT_EQ(run.code, 4);
            EXPECT_EQ(run.standard_error,
                      "zhqapp: cannot write the trace file trace: " + std::string(error.words) + "\n");
            EXPECT_EQ(run.standard_output.empty(), opening) << run.standard_output;
            EXPECT_FALSE(fs::exists(scene.directory / "zhq96-AB.app"));
        }
    }
}

FaultCases const cases = {
    {"AFailedRenameKeepsTheOlderApplication", nullptr, a_failed_rename_keeps_the_older_application},
    {"AFailedCloseKeepsTheOlderApplication", nullptr, a_failed_close_keeps_the_older_application},
    {"ATraceThatCannotBeOpenedOrWrittenSaysWhy", nullptr, a_trace_that_cannot_be_opened_or_written},
};

}  // namespace
