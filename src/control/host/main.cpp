// zhqapp's entry point: reads the port's options, picks a back-end and runs the program on it.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "control/host/host_process.h"
#include "control/host/run.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_file.h"
#include "platform/headless/key_script.h"
#include "platform/outputs/capture_file.h"
#include "platform/outputs/frame_recorder.h"
#include "platform/outputs/key_saver.h"
#include "platform/outputs/memory_short.h"
#include "platform/outputs/output_files.h"
#include "platform/outputs/standard_streams.h"
#include "platform/path_text.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/trace_text.h"
#include "platform/window/window_backend.h"

namespace {

constexpr int usage_error = 2;

struct Options {
    bool headless = false;
    bool terminal = false;
    std::optional<std::string> keys;
    std::optional<std::string> keys_file;
    std::optional<std::string> trace_file;
    std::optional<std::string> record_directory;
    std::optional<std::string> screen_dump_file;
    std::optional<std::string> saved_keys_file;
    std::optional<std::string> capture_file;
    WindowOptions window;
    TerminalOptions terminal_options;
};

std::vector<ScriptedKey> scripted_keys(Options const& options) {
    if (!options.keys_file) return parse_key_script(options.keys.value_or(""));
    std::optional<std::string> const script = read_key_file(*options.keys_file);
    // Closed while the file was awaited: the run ends before its first key, and half a script is not parsed.
    return script ? parse_key_script(*script) : std::vector<ScriptedKey>{};
}

constexpr std::size_t help_column = 22;

// Each option as its name and its argument, without CLI11's notes on what excludes what: the descriptions and
// the errors say that.
class HelpFormatter final : public CLI::Formatter {
public:
    std::string make_option_opts(CLI::Option const* option) const override {
        return option->get_option_text().empty() ? std::string() : " " + option->get_option_text();
    }
};

// Rows under a heading, aligned with the options above them, so that the help reads as one table.
using HelpRow = std::pair<std::string_view, std::string_view>;  // a name, and what it does

std::string help_rows(std::string_view heading, std::initializer_list<HelpRow> rows) {
    std::string text = std::string(heading) + ":\n";
    for (auto const& [name, description] : rows) {
        std::string row = "  " + std::string(name);
        row.resize(std::max(row.size() + 1, help_column), ' ');
        for (char const c : description) {
            row += c;
            if (c == '\n') row += std::string(help_column, ' ');
        }
        text += row + "\n";
    }
    return text;
}

std::string help_footer() {
    return help_rows("Window keys", {{"F11, Alt+Enter", "Full screen, or back to the window"},
                                     {"F12", "Save the picture as zhqapp-NNNN.png, in the current\ndirectory"},
                                     {"any key", "Once the program has ended: close the window"},
                                     {"close button",
                                      "Cancel the application, as Esc does; once it is\n"
                                      "written, end at once"}}) +
           "\n" +
           help_rows("Exit codes", {{"0", "The application was written, or cancelled"},
                                    {"1", "Not enough memory, or the file could not be written"},
                                    {"2", "A bad option or key script, or no window to open"},
                                    {"3", "A headless run's key script ran out while it waited"},
                                    {"4", "An output such as a recorded frame could not be written"},
                                    {"128+N", interrupted_exit_codes_help()}}) +
           "\n" + application_place_help();
}

// The command line as the user would have typed it at a prompt: the program's name, then its arguments.
std::string command_typed(int argc, char** argv) {
    std::string command = argc > 0 ? path_text(path_from_text(argv[0]).filename()) : "zhqapp";
    for (int i = 1; i < argc; ++i) {
        std::string const argument = argv[i];
        bool const quoted = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
        command += quoted ? " \"" + argument + "\"" : " " + argument;
    }
    return command;
}

// --help and --version: their text on standard output, which must take it whole, as any output of the port.
int answer_help_or_version(CLI::App const& app, CLI::ParseError const& request) {
    app.exit(request, standard_output(), standard_error());
    return standard_output_lost() ? output_failure_exit_code : 0;
}

// Without a display, started from a terminal (over SSH, on a console): the terminal can run the program.
std::string no_display_hint() {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || !started_in_a_terminal()) return {};
    return "; zhqapp --terminal runs it in this terminal";
}

int run(Options const& options) {
    // In this order: a key script that cannot be used touches no file, and an output that cannot be written is
    // refused before a window opens and anything runs.
    std::optional<std::vector<ScriptedKey>> script;
    if (options.headless) script = scripted_keys(options);
    WindowOptions window = options.window;
    if (!options.headless && (options.keys || options.keys_file)) window.script = scripted_keys(options);
    std::optional<TraceFile> trace;
    try {
        if (options.trace_file) trace.emplace(path_from_text(*options.trace_file));
    } catch (OutputInterrupted const& interrupted) {
        // A close asked for while the trace's pipe had no reader: the run starts without it, and ends at once.
        trace.reset();
        standard_error() << "zhqapp: " << interrupted.what() << '\n';
    }
    std::optional<ScreenDumpFile> screen_dump;
    if (options.screen_dump_file) screen_dump.emplace(path_from_text(*options.screen_dump_file));
    std::optional<FrameRecorder> recorder;
    if (options.record_directory) recorder.emplace(path_from_text(*options.record_directory));
    std::optional<KeySaver> key_saver;
    if (options.saved_keys_file) key_saver.emplace(path_from_text(*options.saved_keys_file));
    std::optional<CaptureFile> capture;
    if (options.capture_file) capture.emplace(path_from_text(*options.capture_file));
    std::unique_ptr<Backend> backend;
    if (script) {
        backend = std::make_unique<HeadlessBackend>(std::move(*script), standard_output());
    } else if (options.terminal) {
        backend = open_terminal_backend(options.terminal_options);
    } else {
        CloseSignalsHeld const held;  // SDL and the GPU driver start their threads here
        backend = open_window_backend(window);
    }

    MachineOutputs outputs{trace ? &*trace : nullptr, recorder ? &*recorder : nullptr, &standard_error(),
                           screen_dump ? &*screen_dump : nullptr};
    if (key_saver) outputs.keys = &*key_saver;
    if (capture) outputs.capture = &*capture;
    int code = run_program(*backend, outputs);
    if (trace) {
        try {
            trace->close();
        } catch (OutputFailure const& failure) {
            // The trace's last step failed after the run had ended.
            standard_error() << "zhqapp: " << failure.what() << '\n';
            code = code_after_output_failure(code, failure);
        }
    }
    // The transcript lost on the way: said once the run has ended, with the same precedence.
    if (standard_output_lost() && (code == 0 || code >= interrupted_exit_code_base)) code = output_failure_exit_code;
    hold_last_screen();
    return code;
}

int run_command_line(int argc, char** argv) {
    catch_close_signals();
    if (!open_closed_standard_descriptors()) {
        standard_error() << "zhqapp: cannot open /dev/null for the closed standard descriptors: "
                         << std::strerror(errno) << '\n';
        return output_failure_exit_code;
    }

    Options options;
    CLI::App app{"zhqapp: the ZHQ membership application, on a VGA PC of its own.", "zhqapp"};
    auto formatter = std::make_shared<HelpFormatter>();
    formatter->column_width(help_column);
    app.formatter(formatter);
    app.set_help_flag("-h,--help", "Show this help and end");
    app.set_version_flag("--version", "zhqapp " ZHQ_VERSION, "Show the version and end");
    auto* fullscreen = app.add_flag("--fullscreen", options.window.fullscreen, "Open the window full screen");
    auto* scale = app.add_option("--scale", options.window.scale,
                                 "Open the window at N x (320x240), N from 1 to 16,\n"
                                 "or as large as fits on the desktop")
                      ->check(CLI::Range(1, 16))
                      ->option_text("N");
    auto* headless =
        app.add_flag("--headless", options.headless,
                     "Run without a window: retraces are virtual, keys come from\na script, the screen starts blank")
            ->excludes(fullscreen)
            ->excludes(scale);
    auto* keys = app.add_option("--keys", options.keys,
                                "The key script: 'ab{Enter}{wait 70}x'; in a window, played\nin real time")
                     ->option_text("SCRIPT");
    app.add_option("--keys-file", options.keys_file, "The key script, read from FILE")
        ->excludes(keys)
        ->option_text("FILE");
    auto* terminal = app.add_flag("--terminal", options.terminal,
                                  "Run in this terminal: the text screen as text, the picture\n"
                                  "as the terminal can show it")
                         ->excludes(fullscreen)
                         ->excludes(scale)
                         ->excludes(headless);
    std::map<std::string, TerminalGraphics> const graphics_names = {{"auto", TerminalGraphics::automatic},
                                                                    {"symbols", TerminalGraphics::symbols},
                                                                    {"sixel", TerminalGraphics::sixel},
                                                                    {"kitty", TerminalGraphics::kitty},
                                                                    {"iterm2", TerminalGraphics::iterm2}};
    app.add_option("--graphics", options.terminal_options.graphics,
                   "How the terminal shows the picture: auto (asks it),\n"
                   "symbols, sixel, kitty or iterm2")
        ->transform(CLI::CheckedTransformer(graphics_names))
        ->needs(terminal)
        ->option_text("HOW");
    app.add_option("--trace", options.trace_file, "Write one line per machine event to FILE")->option_text("FILE");
    app.add_option("--record", options.record_directory, "Write each shown picture as DIR/000001.png, ...")
        ->option_text("DIR");
    app.add_option("--screen-dump", options.screen_dump_file, "Write the 80x25 text screen to FILE when the run ends")
        ->option_text("FILE");
    app.add_option("--save-keys", options.saved_keys_file,
                   "Write the keys the run took to FILE when it ends, as a key\nscript that plays it again")
        ->option_text("FILE");
    app.add_option("--capture", options.capture_file,
                   "Write the pictures the run showed to FILE as an animated\nWebP, 640x480, when it ends")
        ->option_text("FILE");
    app.footer(help_footer());

    try {
        app.parse(argc, argv);
    } catch (CLI::ParseError const& error) {
        if (error.get_exit_code() == 0) return answer_help_or_version(app, error);
        standard_error() << "zhqapp: " << printable_text(error.what()) << "\nRun zhqapp --help for the options.\n";
        return usage_error;
    }
    options.window.command = command_typed(argc, argv);
    options.terminal_options.command = options.window.command;
    if ((options.keys || options.keys_file) && options.terminal && !options.headless) {
        standard_error() << "zhqapp: --keys and --keys-file go with --headless or the window, not with --terminal\n";
        return usage_error;
    }

    settle_where_the_user_looks(options.headless);
    try {
        return run(options);
    } catch (KeyScriptError const& error) {
        standard_error() << "zhqapp: " << error.what() << '\n';
    } catch (OutputFailure const& error) {
        standard_error() << "zhqapp: " << error.what() << '\n';
        return output_failure_exit_code;
    } catch (std::bad_alloc const&) {
        return say_memory_short();
    } catch (WindowUnavailable const& error) {
        standard_error() << "zhqapp: cannot open a window: " << error.what() << no_display_hint() << '\n';
    } catch (TerminalUnavailable const& error) {
        standard_error() << "zhqapp: cannot run in the terminal: " << error.what() << '\n';
    } catch (std::runtime_error const& error) {
        standard_error() << "zhqapp: " << error.what() << '\n';
    }
    return usage_error;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments = command_line_arguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    // Ended by exit rather than a return: under Node, a main that was suspended and resumed returns to no one
    // who would end the process with its code.
    std::exit(run_command_line(static_cast<int>(arguments.size()), pointers.data()));
}
