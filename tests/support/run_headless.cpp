/*
 * Runs the zhqapp binary to its end through run_command and gathers what it left into a
 * FinishedRun; both public functions go through one helper and differ only in whether the two
 * output options are added.
 */
#include "support/run_headless.h"

#include "support/program_process.h"

namespace {

enum class PortOutputs { added, as_given };

FinishedRun run_binary_with(std::vector<std::string> const& arguments, std::filesystem::path const& working_directory,
                            PortOutputs outputs) {
    std::filesystem::path const scratch = scratch_directory("binary-run-outputs");
    std::vector<std::string> all_arguments = arguments;
    if (outputs == PortOutputs::added) {
        // These go after the caller's own arguments, and their paths must stay the ones read back
        // below.
        all_arguments.insert(all_arguments.end(),
                             {"--trace", (scratch / "trace").string(), "--screen-dump", (scratch / "screen").string()});
    }
    CommandOutcome const outcome = run_command(ZHQAPP_BINARY, all_arguments, working_directory, scratch);
    FinishedRun run;
    run.exit_code = outcome.exit_code;
    run.standard_output = outcome.standard_output;
    run.standard_error = outcome.standard_error;
    // Either file may be missing, as when no options were added or the program ended before
    // writing it; its string then stays empty.
    if (std::filesystem::exists(scratch / "trace")) run.trace = read_file(scratch / "trace");
    if (std::filesystem::exists(scratch / "screen")) run.screen_dump = read_file(scratch / "screen");
    return run;
}

}  // namespace

FinishedRun run_binary(std::vector<std::string> const& arguments, std::filesystem::path const& working_directory) {
    return run_binary_with(arguments, working_directory, PortOutputs::added);
}

FinishedRun run_binary_as_given(std::vector<std::string> const& arguments,
                                std::filesystem::path const& working_directory) {
    return run_binary_with(arguments, working_directory, PortOutputs::as_given);
}
