#include "control/host/host_process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/machine.h"
#include "platform/outputs/named_temporary.h"

#if defined(__EMSCRIPTEN__)
extern "C" void zhq_node_catch_close_signals();
#endif

namespace {

volatile sig_atomic_t g_signal_came[NSIG];

// The first signal of a kind asks to close; a second one ends the process outright, as that signal does,
// leaving no named temporary behind.
extern "C" void on_close_signal(int signal_number) {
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
#if defined(__EMSCRIPTEN__)
    // Under Node the process's signals are Node's: the Node build's own JavaScript takes them.
    zhq_node_catch_close_signals();
    return;
#endif
    struct sigaction action {};
    action.sa_handler = on_close_signal;
    sigemptyset(&action.sa_mask);
    // Not restarted: a signal ends a wait in the port's blocking calls (an open or a write on a pipe nobody
    // reads), each of which then sees the close asked for.
    action.sa_flags = 0;
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        sigaction(signal_number, nullptr, &before);
        if (before.sa_handler != SIG_IGN) sigaction(signal_number, &action, nullptr);
    }
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

bool open_closed_standard_descriptors() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is this one, as those below it are open by now.
        int const opened = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
        if (opened < 0) return false;
        if (opened != descriptor) {
            close(opened);
            errno = EBADF;
            return false;
        }
    }
    return true;
}

std::vector<std::string> command_line_arguments(int argc, char** argv) { return {argv, argv + argc}; }

void settle_where_the_user_looks(bool) {}

char const* interrupted_exit_codes_help() { return "Interrupted by signal N (130 for SIGINT, 143 for SIGTERM)"; }

char const* application_place_help() {
    return "The application, zhq96-XY.app after your initials, is written in the current\ndirectory.";
}
