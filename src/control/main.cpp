// zhqapp's entry point: reads the port's options, picks a back-end and runs the program on it.

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>

#include "control/host_process.h"
#include "control/run.h"
#include "platform/display/frame_recorder.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_file.h"
#include "platform/headless/key_script.h"
#include "platform/output_files.h"
#include "platform/window/window_backend.h"

namespace {

constexpr int usage_error = 2;

struct Options {
    bool headless = false;
    std::optional<std::string> keys;
    std::optional<std::string> keys_file;
    std::optional<std::string> trace_file;
    std::optional<std::string> record_directory;
    std::optional<std::string> screen_dump_file;
    WindowOptions window;
};

std::vector<ScriptedKey> headless_keys(Options const& options) {
    if (!options.keys_file) return parse_key_script(options.keys.value_or(""));
    std::optional<std::string> const script = read_key_file(*options.keys_file);
    // Closed while the file was awaited: the run ends before its first key, and half a script is not parsed.
    return script ? parse_key_script(*script) : std::vector<ScriptedKey>{};
}

int run(Options const& options) {
    // In this order: a key script that cannot be used touches no file, and an output that cannot be written is
    // refused before a window opens and anything runs.
    std::optional<std::vector<ScriptedKey>> script;
    if (options.headless) script = headless_keys(options);
    std::optional<TraceFile> trace;
    if (options.trace_file) trace.emplace(*options.trace_file);
    std::optional<ScreenDumpFile> screen_dump;
    if (options.screen_dump_file) screen_dump.emplace(*options.screen_dump_file);
    std::optional<FrameRecorder> recorder;
    if (options.record_directory) recorder.emplace(*options.record_directory);
    std::unique_ptr<Backend> backend = script ? std::make_unique<HeadlessBackend>(std::move(*script), std::cout)
                                              : open_window_backend(options.window);

    int const code = run_program(*backend, {trace ? &*trace : nullptr, recorder ? &*recorder : nullptr, &std::cerr,
                                            screen_dump ? &*screen_dump : nullptr});
    if (trace) trace->close();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    catch_close_signals();
    if (!open_closed_standard_descriptors()) {
        std::cerr << "zhqapp: cannot open /dev/null for the closed standard descriptors: " << std::strerror(errno)
                  << '\n';
        return output_failure_exit_code;
    }

    Options options;
    CLI::App app{"zhqapp: the ZHQ membership application, on a VGA PC of its own.", "zhqapp"};
    app.set_version_flag("--version", "zhqapp 1.0");
    app.add_flag("--headless", options.headless, "Run without a window; retraces are virtual, keys come from a script");
    auto* keys = app.add_option("--keys", options.keys, "Key script for --headless, e.g. 'abc{Enter}{wait 70}x'");
    app.add_option("--keys-file", options.keys_file, "Read the key script from this file")->excludes(keys);
    app.add_option("--trace", options.trace_file, "Write one line per machine event to this file");
    app.add_option("--record", options.record_directory, "Write each shown picture as DIR/NNNNNN.png");
    app.add_option("--screen-dump", options.screen_dump_file, "Write the 80x25 text screen to this file at the end");
    app.add_flag("--fullscreen", options.window.fullscreen, "Open the window full screen");
    app.add_option("--scale", options.window.scale, "Open the window at N x (320x240)")->check(CLI::Range(1, 16));

    try {
        app.parse(argc, argv);
    } catch (CLI::ParseError const& error) {
        if (error.get_exit_code() == 0) return app.exit(error);
        std::cerr << "zhqapp: " << error.what() << "\nRun zhqapp --help for the options.\n";
        return usage_error;
    }
    if ((options.keys || options.keys_file) && !options.headless) {
        std::cerr << "zhqapp: --keys and --keys-file go with --headless\n";
        return usage_error;
    }

    try {
        return run(options);
    } catch (KeyScriptError const& error) {
        std::cerr << "zhqapp: " << error.what() << '\n';
    } catch (OutputFailure const& error) {
        std::cerr << "zhqapp: " << error.what() << '\n';
        return output_failure_exit_code;
    } catch (WindowUnavailable const& error) {
        std::cerr << "zhqapp: cannot open a window: " << error.what() << '\n';
    } catch (std::runtime_error const& error) {
        std::cerr << "zhqapp: " << error.what() << '\n';
    }
    return usage_error;
}
