#include "control/host/host_process.h"

#include <pthread.h>
#include <signal.h>

#include "platform/close_event_posix.h"
#include "platform/machine.h"
#include "platform/outputs/named_temporary.h"

namespace {

constexpr int close_signals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t g_signal_came[NSIG];
pthread_t g_main_thread;

sigset_t close_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : close_signals) sigaddset(&set, signal_number);
    return set;
}

// The first signal of a kind asks to close; a second one ends the process outright, as that signal does,
// leaving no named temporary behind.
extern "C" void on_close_signal(int signal_number) {
    if (!pthread_equal(pthread_self(), g_main_thread)) {
        // A thread that a library started with the close signals let in: the main thread takes it, at a moment
        // its naming locks allow.
        pthread_kill(g_main_thread, signal_number);
        return;
    }
    if (g_signal_came[signal_number]) {
        remove_named_temporary();
        signal(signal_number, SIG_DFL);
        raise(signal_number);  // delivered, and fatal, once this handler returns
        return;
    }
    g_signal_came[signal_number] = 1;
    request_close(signal_number);
}

}  // namespace

void catch_close_signals() {
    g_main_thread = pthread_self();
    close_event_descriptor();  // made before any handler can raise it
    struct sigaction action {};
    action.sa_handler = on_close_signal;
    // Each handler runs with the other close signals held: two that come together (as when a naming lock
    // lets them in) are taken in turn, and the first one's code is the run's.
    action.sa_mask = close_signal_set();
    // Not restarted: a system call that waits without the close event in view (the window's wait for its
    // events) returns early, and its caller looks again.
    action.sa_flags = 0;
    for (int signal_number : close_signals) {
        struct sigaction before {};
        sigaction(signal_number, nullptr, &before);
        if (before.sa_handler != SIG_IGN) sigaction(signal_number, &action, nullptr);
    }
    // A caller may have left them blocked: they are the program's way to close, and are let in.
    sigset_t const set = close_signal_set();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

CloseSignalsHeld::CloseSignalsHeld() {
    sigset_t const set = close_signal_set();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

CloseSignalsHeld::~CloseSignalsHeld() {
    sigset_t const set = close_signal_set();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}
