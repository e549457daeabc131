#pragma once
// The emulated PC behind pc.h: one place for the machine state, so that every back-end behaves alike. A
// back-end only presents, paces and supplies keys; the machine decides what that means for the run.

#include <iosfwd>

#include "platform/dos_disk.h"
#include "platform/key_output.h"
#include "platform/machine_state.h"
#include "platform/picture_output.h"

class Backend;

// The exit code of a run that ended because one of its outputs failed.
inline constexpr int output_failure_exit_code = 4;
// A run that a signal asked to close, and that then ends with code 0, ends with this plus the signal's number,
// as shells expect of an interrupted program.
inline constexpr int interrupted_exit_code_base = 128;
// The exit code of a headless run whose key script ran out while the program waited for a key.
inline constexpr int keys_ran_out_exit_code = 3;

// Where the machine writes what it does, besides the back-end; each may be absent.
struct MachineOutputs {
    std::ostream* trace = nullptr;            // one line per machine event
    PictureOutput* pictures = nullptr;        // each shown picture
    std::ostream* messages = nullptr;         // the port's own one-line messages; standard error when absent
    ScreenDumpOutput* screen_dump = nullptr;  // the text screen as the run leaves it, however it ends
    DosDisk* disk = nullptr;                  // where the program's own file goes; without one it cannot be created
    KeyOutput* keys = nullptr;                // each key the program was handed and each close, with their moments
    AnimationOutput* capture = nullptr;       // the shown pictures with their moments
};

// Puts a fresh machine (the 80x25 text screen blank but for the back-end's text before the run, the cursor
// after it, an empty key buffer) in front of this back-end. Called before the program starts; the back-end
// and outputs must outlive the run.
void install_machine(Backend& backend, MachineOutputs outputs = {});

// The machine as it stands: for a tool that draws with the program's own code (the icon), and for tests.
Machine& machine();

// The user wants the program closed: the window's close button (signal_number 0), or a signal such as SIGINT,
// SIGTERM or SIGHUP. Safe in a signal handler, on any thread, and at any moment: a request made before the
// machine is installed waits for the run. It raises the close event (close_event.h) that ends the port's
// waits, and the program's close handler runs at its next service call, or at once when it is set while a
// request waits. The one call a back-end makes into the machine.
void request_close(int signal_number = 0);

// A close request waits for the program to answer it.
bool close_request_waiting();

// The end of a run that returned from the program with this code: the screen dump, the closing "exit C"
// event, and the code the run ends with: 128 + N if signal N asked to close, unless an output failed
// (code_after_output_failure).
int finish_run(int code);

// The code a run that would end with `code` ends with once this output has failed: an output given up for a
// close is no failure of the run, which ended as asked; any other makes it 4, unless the run already ended with
// a failure of its own (1, 3), which comes first. The one place that decides between them.
int code_after_output_failure(int code, OutputFailure const& failure);

// After a run that ended by itself, the back-end keeps its last screen up until the user is done with it (a
// key, the close button, a signal). A run the user asked to close ends at once, as they asked.
void hold_last_screen();
