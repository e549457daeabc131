/*
 * Runs the program to its end and gathers what it left behind into one FinishedRun, whichever way
 * it ran. The in-process path collects output in string streams and reads the screen from the
 * machine afterwards. The binary path starts a process and gets its trace and screen back through
 * files in a scratch directory. A filter then picks single kinds of line out of a trace.
 */
#include "support/run_headless.h"

#include <sstream>

#include "control/host/run.h"
#include "platform/headless/headless_backend.h"
#include "platform/picture_output.h"
#include "platform/text_screen.h"

FinishedRun run_in_process(std::string_view key_script, PictureOutput* recorder) {
    std::ostringstream out, err, trace;
    HeadlessBackend backend(parse_key_script(key_script), out);
    FinishedRun run;
    run.exit_code = run_program(backend, {&trace, recorder, &err});
    run.standard_output = out.str();
    run.standard_error = err.str();
    run.trace = trace.str();
    // machine() takes no argument and gives the state the run has left, so the dump must come
    // after run_program.
    run.screen_dump = text_screen_dump(machine());
    return run;
}

namespace {

enum class PortOutputs { added, as_given };

FinishedRun run_binary_with(std::vector<std::string> const& arguments, std::filesystem::path const& working_directory,
                            PortOutputs outputs) {
    std::filesystem::path const scratch = scratch_directory("binary-run-outputs");
    std::vector<std::string> all_arguments = arguments;
    if (outputs == PortOutputs::added) {
        all_arguments.insert(all_arguments.end(), {"--trace", (scratch / "trace").string(), "--screen-dump",
                                                   (scratch / "screen").string()});
    }
    CommandOutcome const outcome = run_command(ZHQAPP_BINARY, all_arguments, working_directory, scratch);
    FinishedRun run;
    run.exit_code = outcome.exit_code;
    run.standard_output = outcome.standard_output;
    run.standard_error = outcome.standard_error;
    // Without the added options, or when the program ended before writing, a file may be absent;
    // its field then stays empty.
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

std::vector<std::string> trace_lines(std::string const& trace, std::string_view first_word) {
    std::vector<std::string> lines;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        // The space keeps longer words out: "key" matches "key" and "key 13", but not "keys 13".
        if (line == first_word || line.starts_with(std::string(first_word) + " ")) lines.push_back(line);
    }
    return lines;
}
