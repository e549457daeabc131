#include "control/host/host_process.h"

#include <windows.h>

#include <atomic>

#include "control/host/session_end_windows.h"
#include "platform/close_event_windows.h"
#include "platform/machine.h"
#include "platform/outputs/named_temporary.h"

namespace {

// The console's events as the signals that mean the same on POSIX, so that exit codes and messages match:
// Ctrl+C and Ctrl+Break as SIGINT (130), the console closed, the user logging off or the system shutting down
// as SIGHUP (129).
constexpr int as_sigint = 2;
constexpr int as_sighup = 1;

std::atomic<bool> g_signal_came[as_sigint + 1];  // by signal number

// Runs on a thread of its own. The first event of a kind asks to close: the close event it raises ends a wait
// and cancels a write that keeps the main thread waiting. A second Ctrl+C ends the process outright, leaving no
// named temporary behind, with the code of the signal as on POSIX (Windows' own handler would end it with
// another, or with 0 under Wine).
BOOL WINAPI on_console_event(DWORD event) {
    bool const interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    int const signal_number = interrupt ? as_sigint : as_sighup;
    if (g_signal_came[signal_number].exchange(true)) {
        remove_named_temporary();
        TerminateProcess(GetCurrentProcess(), 128 + signal_number);
    }
    request_close(signal_number);
    if (interrupt) return TRUE;
    // Windows ends the process when this returns, and allows some seconds for it: they are the run's to end.
    Sleep(INFINITE);
    return TRUE;
}

// The user logging off or the system shutting down, as the window's messages say it: the close of SIGHUP.
void on_session_end() { request_close(as_sighup); }

}  // namespace

void catch_close_signals() {
    close_event_handle();  // made on this, the main thread, before any console event can raise it
    SetConsoleCtrlHandler(on_console_event, TRUE);
    hear_session_end(on_session_end);
}

// The console's handler runs on a thread of its own, never on one that a library started.
CloseSignalsHeld::CloseSignalsHeld() {}
CloseSignalsHeld::~CloseSignalsHeld() {}
