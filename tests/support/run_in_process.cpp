/*
 * Runs the program inside the test process with its streams collected in memory, and picks lines
 * out of a trace.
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
    // The screen is read from machine(), not from the backend, so this must come after
    // run_program.
    run.screen_dump = text_screen_dump(machine());
    return run;
}

std::vector<std::string> trace_lines(std::string const& trace, std::string_view first_word) {
    std::vector<std::string> lines;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        // The added space keeps longer words out: "key" matches "key" and "key 5" but not "keys
        // 5".
        if (line == first_word || line.starts_with(std::string(first_word) + " ")) lines.push_back(line);
    }
    return lines;
}
