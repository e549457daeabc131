#pragma once
// The emulated PC behind pc.h: one place for the video mode, the DAC, picture and text memory, the cursor and
// the key buffer, so that every back-end behaves alike. A back-end only presents, paces and supplies keys.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "platform/key_buffer.h"
#include "platform/pc.h"

struct DacEntry {
    std::uint8_t red = 0, green = 0, blue = 0;  // 6-bit components
    bool operator==(DacEntry const&) const = default;
};

using Dac = std::array<DacEntry, 256>;

struct Machine {
    std::uint8_t mode = text_mode;
    Dac dac{};
    std::array<std::uint8_t, picture_bytes> picture{};
    std::array<std::uint8_t, text_screen_bytes> text{};
    std::uint16_t cursor = 0;  // row << 8 | column
    KeyBuffer keys;
};

class Backend;
class FrameRecorder;

// Where the machine writes what it does, besides the back-end; either may be absent.
struct MachineOutputs {
    std::ostream* trace = nullptr;       // one line per machine event
    FrameRecorder* recorder = nullptr;  // a picture per show
};

// Puts a fresh machine (blank 80x25 text screen, cursor home, empty key buffer) in front of this back-end.
// Called by main before the program starts; the back-end and outputs must outlive the run.
void install_machine(Backend& backend, MachineOutputs outputs = {});

// The machine as it stands, for back-ends, the start-up code's screen dump and tests.
Machine& machine();

// Ends the run now with this code, as exit_program does; for back-ends (a finished key script, say).
[[noreturn]] void end_run(int code);

// The user wants the program closed (the window's close button, SIGINT, SIGTERM). Safe in a signal handler;
// the program's close handler runs at its next service call.
void request_close();

// Writes the closing "exit C" event of a run that returned normally from the program.
void trace_normal_end(int code);
