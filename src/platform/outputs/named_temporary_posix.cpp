/*
 * Keeps the temporary's path in a static buffer beside a flag, so that a signal handler can unlink
 * it without allocating; a NamingLock blocks the close signals in its thread meanwhile.
 */
#include "platform/outputs/named_temporary.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace {

char g_path[4096];
volatile std::sig_atomic_t g_known = 0;
sigset_t g_mask_before_naming;

}  // namespace

void remember_named_temporary(std::filesystem::path const& path) {
    // Cleared before the copy, so that a handler running midway never unlinks a half-written path.
    g_known = 0;
    std::string const name = path.string();
    if (name.size() >= sizeof g_path) return;
    std::memcpy(g_path, name.c_str(), name.size() + 1);
    g_known = 1;
}

void forget_named_temporary() { g_known = 0; }

void remove_named_temporary() {
    if (g_known) unlink(g_path);
    g_known = 0;
}

NamingLock::NamingLock() {
    sigset_t close_signals;
    sigemptyset(&close_signals);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&close_signals, signal_number);
    pthread_sigmask(SIG_BLOCK, &close_signals, &g_mask_before_naming);
}

NamingLock::~NamingLock() { pthread_sigmask(SIG_SETMASK, &g_mask_before_naming, nullptr); }
