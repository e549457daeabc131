#pragma once
// What the process needs from the operating system before anything else runs.
//
// A close, received one way on every system: SIGINT, SIGTERM and SIGHUP (the terminal went away) on POSIX,
// Ctrl+C, Ctrl+Break and the console's closing on Windows, and the close button, all call request_close
// (platform/machine.h), which raises the close event (platform/close_event.h). Every wait of the port on a
// descriptor watches that event beside it (poll on POSIX; on Windows a wait for the event between looks at a
// pipe, and a pipe's write that the close cancels until it has returned), never a flag looked at before it
// blocks, so that no close is lost between a look and a wait. The window's wait for its events is SDL's, which
// takes no descriptor of ours: it wakes at least once a cursor blink, and the machine answers then. On POSIX the
// handler runs on the main thread only: the threads that SDL and a GPU driver start begin with the close
// signals held (CloseSignalsHeld), and one that a thread still receives is passed on to the main thread. Under
// Node the signals are Node's, and reach the program at its host turns.

#include <string>
#include <vector>

// From here on the close signals ask the program to close, whenever they come; one that the caller had ignored
// (as nohup does) stays ignored, one it had blocked is let in. Two that come together are taken in turn, the
// first one's code the run's. A second signal of the same kind ends the process outright, as that signal
// does, after removing a named temporary file it would leave behind. A pipe that nobody reads and a file grown
// past the user's size limit fail the write instead of ending the process.
void catch_close_signals();

// While one lives, the close signals wait on the main thread: the threads started meanwhile (SDL's, the GPU
// driver's) begin without them, and a signal that comes is taken once it ends.
class CloseSignalsHeld {
public:
    CloseSignalsHeld();
    ~CloseSignalsHeld();
    CloseSignalsHeld(CloseSignalsHeld const&) = delete;
    CloseSignalsHeld& operator=(CloseSignalsHeld const&) = delete;
};

// Opens each of the standard descriptors 0 to 2 that the caller left closed on /dev/null (NUL on Windows), so
// that no file the program opens takes one of their numbers and receives its standard output. False, with
// errno, if it cannot.
bool open_closed_standard_descriptors();

// The arguments as UTF-8, the program's name first: argv itself on POSIX; on Windows the UTF-16 command line.
std::vector<std::string> command_line_arguments(int argc, char** argv);

// Started from the desktop rather than a prompt, the current folder becomes the one where the user looks for
// the file (Windows: Documents, and a console the program was given goes). A headless run, or one whose
// standard streams go to a file or a pipe, never counts as started from the desktop. Nothing on POSIX, whose
// desktop entry starts it in the home directory.
void settle_where_the_user_looks(bool headless);

// What --help says of the exit codes of an interruption, and of where the application is written, as this
// system has them.
char const* interrupted_exit_codes_help();
char const* application_place_help();
