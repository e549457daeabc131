#pragma once
// The emulated PC behind pc.h: one place for the machine state, so that every back-end behaves alike. A
// back-end only presents, paces and supplies keys; the machine decides what that means for the run.

#include <iosfwd>

#include "platform/machine_state.h"
#include "platform/picture_output.h"

class Backend;

// The exit code of a run that ended because one of its outputs failed.
inline constexpr int output_failure_exit_code = 4;
// The exit code of a headless run whose key script ran out while the program waited for a key.
inline constexpr int keys_ran_out_exit_code = 3;

// Where the machine writes what it does, besides the back-end; each may be absent.
struct MachineOutputs {
    std::ostream* trace = nullptr;        // one line per machine event
    PictureOutput* pictures = nullptr;    // each shown picture
    std::ostream* messages = nullptr;     // the port's own one-line messages; standard error when absent
};

// Puts a fresh machine (the 80x25 text screen blank but for the back-end's text before the run, the cursor
// after it, an empty key buffer) in front of this back-end. Called before the program starts; the back-end
// and outputs must outlive the run.
void install_machine(Backend& backend, MachineOutputs outputs = {});

// The machine as it stands, for the start-up code's screen dump and tests.
Machine& machine();

// The user wants the program closed (the window's close button, SIGINT, SIGTERM). Safe in a signal handler;
// the program's close handler runs at its next service call. The one call a back-end makes into the machine.
void request_close();

// After a run that ended by itself, the back-end keeps its last screen up until the user is done with it (a
// key, the close button, SIGINT, SIGTERM). A run the user asked to close ends at once, as they asked.
void hold_last_screen();

// Writes the closing "exit C" event of a run that returned normally from the program.
void trace_normal_end(int code);
