#include "platform/machine.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "platform/backend.h"
#include "platform/close_event.h"
#include "platform/cp437.h"
#include "platform/default_palettes.h"
#include "platform/font_8x14.h"
#include "platform/key_moments.h"
#include "platform/path_text.h"
#include "platform/picture_output.h"
#include "platform/text_screen.h"
#include "platform/trace_text.h"

namespace {

Machine g_machine;
Backend* g_backend = nullptr;
MachineOutputs g_outputs;
// The close request and the signal that made it belong to the process, not to one machine: they may come
// before the machine is installed, and they last until a run ends.
std::atomic<bool> g_close_request_waiting = false;   // not yet answered
std::atomic<int> g_close_signal = 0;                 // the first signal that asked to close; 0 for none
std::atomic<bool> g_close_requested_in_run = false;  // at any time in this run, answered or not
CloseHandler g_close_handler = nullptr;
KeyMoments g_key_moments;

// The end of a service call where a close may be answered: a back-end that plays a recorded close asks for it
// here, and a recorded run notes where its close came.
void note_service_call_ending() {
    if (!g_backend) return;  // no run yet
    g_backend->service_call_ending();
    if (g_outputs.keys) g_key_moments.service_call_ending(g_close_request_waiting, g_close_signal, *g_outputs.keys);
}

// Runs the close handler once, at a point where the program may be ended.
void answer_close_request() {
    note_service_call_ending();
    if (!g_close_request_waiting.exchange(false)) return;
    if (g_close_handler) g_close_handler();
}

void say(std::string const& message) {
    (g_outputs.messages ? *g_outputs.messages : std::cerr) << "zhqapp: " << message << '\n';
}

template <typename... Parts>
void write_trace_line(Parts const&... parts) {
    std::ostream& out = *g_outputs.trace;
    ((out << parts), ...);
    out << '\n';
    if (!out) throw OutputFailure("cannot write the trace");
}

// The outputs that close a run, and the code it ends with. The screen dump comes before the "exit" line, so
// that the line gives the code of a dump that failed too.
int close_run(int code) {
    // A close asked for after the program's last service call still gives the run its code.
    note_service_call_ending();
    int const signal_number = g_close_signal.exchange(0);
    g_close_request_waiting = false;
    if (code == 0 && signal_number != 0) code = interrupted_exit_code_base + signal_number;
    // Each output closes on its own: one that fails is said, and the others still close.
    auto close_output = [&code](auto const& finish) {
        try {
            finish();
        } catch (OutputFailure const& failure) {
            say(failure.what());
            code = code_after_output_failure(code, failure);
        }
    };
    if (g_outputs.keys) close_output([] { g_outputs.keys->run_ended(); });
    if (g_outputs.capture) close_output([] { g_outputs.capture->run_ended(g_backend->retraces_on_its_clock()); });
    if (g_outputs.screen_dump) close_output([] { g_outputs.screen_dump->run_ended(g_machine); });
    if (g_outputs.trace) {
        close_output([&code] {
            write_trace_line("exit ", code);
            if (!g_outputs.trace->flush()) throw OutputFailure("cannot write the trace");
        });
    }
    return code;
}

[[noreturn]] void end_run(int code) { throw ExitRequest{close_run(code)}; }

// A run that cannot go on for a reason of the port's own: one line saying why, then the end.
[[noreturn]] void end_run_saying(int code, std::string const& message) {
    say(message);
    end_run(code);
}

// Writes one trace line. A trace that can no longer be written ends the run there and then: what follows
// would be missing from it.
template <typename... Parts>
void trace(Parts const&... parts) {
    if (!g_outputs.trace) return;
    try {
        write_trace_line(parts...);
    } catch (OutputInterrupted const& interrupted) {
        // The user asked to close while the trace kept the run waiting: the run goes on without it, and the
        // service call that wrote answers the close.
        g_outputs.trace = nullptr;
        say(interrupted.what());
    } catch (OutputFailure const& failure) {
        g_outputs.trace = nullptr;
        end_run_saying(output_failure_exit_code, failure.what());
    }
}

void collect_keys(KeyWait wait) {
    if (g_outputs.keys) g_key_moments.looking(g_backend->retraces_on_its_clock());
    std::size_t const waiting_before = g_machine.keys.size();
    KeySupply const supply = g_backend->collect_keys(g_machine, g_machine.keys, wait);
    if (g_outputs.keys) {
        // The buffer is looked at only when empty, and a key stays in it until read: the new keys are at its end.
        KeyBuffer handed = g_machine.keys;
        for (std::size_t i = 0; i < waiting_before; ++i) handed.pop();
        while (!handed.empty()) {
            g_key_moments.handed(handed.pop(), wait, g_backend->retraces_on_its_clock(), *g_outputs.keys);
        }
    }
    if (supply == KeySupply::ended) end_run_saying(keys_ran_out_exit_code, "the key script has no key left");
}

}  // namespace

void install_machine(Backend& backend, MachineOutputs outputs) {
    g_machine = Machine{};
    g_machine.dac = default_palette(text_mode);
    blank_text_screen(g_machine);
    teletype(g_machine, backend.text_before_run());
    g_backend = &backend;
    g_outputs = outputs;
    // A request that came while the event was lowered raised it again: it is never lost.
    lower_close_event();
    g_close_requested_in_run = g_close_request_waiting.load();
    if (g_close_requested_in_run) raise_close_event();
    g_close_handler = nullptr;
    g_key_moments = {};
}

void request_close(int signal_number) {
    int no_signal = 0;
    if (signal_number != 0) g_close_signal.compare_exchange_strong(no_signal, signal_number);
    g_close_requested_in_run = true;
    g_close_request_waiting = true;
    raise_close_event();
}

void hold_last_screen() {
    while (!g_close_requested_in_run && g_backend->hold_last_screen(g_machine) == Holding::on) {}
}

bool close_request_waiting() { return g_close_request_waiting; }

void set_close_handler(CloseHandler handler) {
    g_close_handler = handler;
    answer_close_request();
}

Machine& machine() { return g_machine; }

void set_video_mode(std::uint8_t mode) {
    g_machine.mode = mode;
    g_machine.dac = default_palette(mode);
    g_machine.picture.fill(0);
    blank_text_screen(g_machine);
    g_machine.cursor = 0;
    trace("mode ", int{mode});
    if (g_outputs.capture) g_outputs.capture->picture_gone(g_backend->retraces_on_its_clock());
    g_backend->present(g_machine);
    answer_close_request();
}

std::uint16_t get_cursor() { return g_machine.cursor; }

void set_cursor(std::uint16_t position) { g_machine.cursor = position; }

std::uint8_t const* get_font_8x14() { return font_8x14().data(); }

void set_dac_entry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    g_machine.dac[index] = {static_cast<std::uint8_t>(red & 63), static_cast<std::uint8_t>(green & 63),
                            static_cast<std::uint8_t>(blue & 63)};
    trace("dac ", int{index}, ' ', int{red & 63}, ' ', int{green & 63}, ' ', int{blue & 63});
}

void wait_retrace() {
    trace("retrace");
    g_backend->wait_for_retrace(g_machine);
    g_key_moments.retrace_passed();
    answer_close_request();
}

void write_picture_memory(std::uint8_t const* picture) {
    std::copy_n(picture, picture_bytes, g_machine.picture.begin());
    trace("show");
    try {
        if (g_outputs.pictures) g_outputs.pictures->picture_shown(g_machine);
        if (g_outputs.capture) g_outputs.capture->picture_shown(g_machine, g_backend->retraces_on_its_clock());
    } catch (OutputFailure const& failure) {
        end_run_saying(output_failure_exit_code, failure.what());
    }
    g_backend->present(g_machine);
    answer_close_request();
}

void read_text_memory(std::uint8_t* cells) { std::copy(g_machine.text.begin(), g_machine.text.end(), cells); }

void write_text_memory(std::uint8_t const* cells) {
    std::copy_n(cells, text_screen_bytes, g_machine.text.begin());
    g_backend->present(g_machine);
}

bool key_waiting() {
    if (g_machine.keys.empty()) collect_keys(KeyWait::poll);
    answer_close_request();
    return !g_machine.keys.empty();
}

std::uint8_t read_key() {
    while (g_machine.keys.empty()) {
        collect_keys(KeyWait::block);
        answer_close_request();
    }
    answer_close_request();
    std::uint8_t const code = g_machine.keys.pop();
    trace("key ", int{code});
    return code;
}

void print_dos_text(std::string_view text) {
    teletype(g_machine, text);
    trace("print ", escape_trace_bytes(text));
    g_backend->write_stdout(dos_output_to_utf8(text));
    g_backend->present(g_machine);
}

void report_file_written(char const* name) {
    std::error_code error;
    std::filesystem::path const path = std::filesystem::absolute(name, error);
    g_backend->file_written(error ? std::string(name) : path_text(path));
}

void report_question(std::string_view text) {
    trace("ask ", escape_trace_bytes(text));
    g_backend->question_asked(text);
}

// Not traced: the trace's lines are the same whoever reads the screen, and the letters are the form's own.
void report_answer_letters(std::string_view letters) { g_backend->answer_letters(letters); }

void report_field(std::string_view text) {
    trace("field ", escape_trace_bytes(text));
    g_backend->field_changed(text);
}

bool write_whole_file(char const* name, std::string_view bytes) {
    std::optional<std::string> const refused =
        g_outputs.disk ? g_outputs.disk->write_whole_file(name, bytes) : std::optional<std::string>("no disk");
    if (!refused) return true;
    // The program has its own message for the screen; the user also learns which file and why.
    std::error_code error;
    std::filesystem::path const path = std::filesystem::absolute(name, error);
    std::string const said = "cannot write " + (error ? printable_text(name) : printable_path(path)) + ": " + *refused;
    say(said);
    g_backend->file_refused(said);
    return false;
}

void exit_program(int code) { end_run(code); }

int finish_run(int code) { return close_run(code); }

int code_after_output_failure(int code, OutputFailure const& failure) {
    if (dynamic_cast<OutputInterrupted const*>(&failure)) return code;
    return code == 0 || code >= interrupted_exit_code_base ? output_failure_exit_code : code;
}
