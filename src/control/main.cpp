// zhqapp's entry point: reads the port's options, picks a back-end and runs the program on it.

#include <CLI/CLI.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "control/run.h"
#include "platform/display/frame_recorder.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/text_screen.h"
#include "platform/window/window_backend.h"

namespace {

// Returned for bad options and also after each exception that main catches from run.
constexpr int usage_error = 2;

// Filled in by CLI11 and read by run. An empty optional means that the option was not given, which
// is not the same as an empty text.
struct Options {
    bool headless = false;
    std::optional<std::string> keys;
    std::optional<std::string> keys_file;
    std::optional<std::string> trace_file;
    std::optional<std::string> record_directory;
    std::optional<std::string> screen_dump_file;
    WindowOptions window;
};

// Each signal has its own setting, so a SIGINT followed by a SIGTERM makes two close requests; it
// takes a repeat of the same one to end the process.
extern "C" void on_interrupt(int signal) {
    std::signal(signal, SIG_DFL);  // a second interrupt ends the process outright
    request_close();
}

std::string read_whole_file(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the key file " + path);
    std::ostringstream text;
    // An empty file makes this insertion set failbit on text, but str() still gives an empty
    // string, hence an empty script.
    text << in.rdbuf();
    return text.str();
}

// The command line as the user would have typed it at a prompt: the program's name, then its arguments.
std::string command_typed(int argc, char** argv) {
    // argc may be 0, hence the fixed name. From a path such as /usr/bin/zhqapp only the last part
    // is kept.
    std::string command = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "zhqapp";
    for (int i = 1; i < argc; ++i) {
        std::string const argument = argv[i];
        // An argument with a blank, such as a b, becomes "a b", and an empty one shows as ""
        // instead of vanishing.
        bool const quoted = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
        command += quoted ? " \"" + argument + "\"" : " " + argument;
    }
    return command;
}

// Without a key option a headless run parses an empty script. A malformed script throws from here,
// before run opens the trace or the recorder.
std::unique_ptr<Backend> make_backend(Options const& options) {
    if (!options.headless) return open_window_backend(options.window);
    std::string const script = options.keys_file ? read_whole_file(*options.keys_file) : options.keys.value_or("");
    return std::make_unique<HeadlessBackend>(parse_key_script(script), std::cout);
}

int run(Options const& options) {
    // Before the back-end: an interrupt while SDL starts must become a close request too.
    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);
    std::unique_ptr<Backend> backend = make_backend(options);

    // The trace and the recorder are handed to run_program as plain pointers, null when not asked
    // for, so both live in this scope until the run is over.
    std::ofstream trace;
    if (options.trace_file) {
        trace.open(*options.trace_file, std::ios::binary);
        if (!trace) throw std::runtime_error("cannot write the trace file " + *options.trace_file);
    }
    std::optional<FrameRecorder> recorder;
    if (options.record_directory) recorder.emplace(*options.record_directory);

    int const code = run_program(*backend, {options.trace_file ? &trace : nullptr, recorder ? &*recorder : nullptr,
                                            &std::cerr});

    // Taken once the program has ended, so that it shows the final screen, and before
    // hold_last_screen, so that the file does not wait for that call.
    if (options.screen_dump_file) {
        std::ofstream dump(*options.screen_dump_file, std::ios::binary);
        dump << text_screen_dump(machine());
        // Testing after the write catches a failed open too, as a stream that did not open fails
        // each insertion.
        if (!dump) throw std::runtime_error("cannot write the screen dump " + *options.screen_dump_file);
    }
    hold_last_screen();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);  // a closed standard output must not end the run half-way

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
        // CLI11 reports --help and --version as a ParseError with exit code 0 as well; app.exit
        // prints their text and returns that code.
        if (error.get_exit_code() == 0) return app.exit(error);
        std::cerr << "zhqapp: " << error.what() << "\nRun zhqapp --help for the options.\n";
        return usage_error;
    }
    options.window.command = command_typed(argc, argv);
    // CLI11 is told only that the two key options exclude each other; that they need --headless is
    // checked here.
    if ((options.keys || options.keys_file) && !options.headless) {
        std::cerr << "zhqapp: --keys and --keys-file go with --headless\n";
        return usage_error;
    }

    // The first matching handler is taken, so the general std::runtime_error stands last. All
    // three handlers fall through to the return of usage_error.
    try {
        return run(options);
    } catch (KeyScriptError const& error) {
        std::cerr << "zhqapp: " << error.what() << '\n';
    } catch (WindowUnavailable const& error) {
        std::cerr << "zhqapp: cannot open a window: " << error.what() << '\n';
    } catch (std::runtime_error const& error) {
        std::cerr << "zhqapp: " << error.what() << '\n';
    }
    return usage_error;
}
