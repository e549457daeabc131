// The close signals on POSIX, in this process: taken on the main thread alone, and held while the window opens,
// so that the threads SDL and a GPU driver start then begin without them.

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <thread>
#include <vector>

#include "control/host/host_process.h"
#include "platform/machine.h"
#include "support/installed_machine.h"

namespace {

constexpr int close_signals[] = {SIGINT, SIGTERM, SIGHUP};

std::vector<bool> blocked_in_this_thread() {
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    std::vector<bool> blocked;
    for (int signal_number : close_signals) blocked.push_back(sigismember(&mask, signal_number) == 1);
    return blocked;
}

std::vector<bool> const all_blocked = {true, true, true};
std::vector<bool> const none_blocked = {false, false, false};

// A machine of the test's own, with no request of an earlier test's waiting.
struct FreshMachine {
    FreshMachine() { finish_run(0); }
    InstalledMachine installed;
};

// Each test its own signal: a second of a kind would end the process, as it ends the program.
TEST(CloseSignals, ThreadsStartedWhileTheyAreHeldBeginWithoutThemAndOneThatCameIsTakenAfter) {
    FreshMachine const machine;
    catch_close_signals();
    std::vector<bool> in_the_thread;
    {
        CloseSignalsHeld const held;
        std::thread([&] { in_the_thread = blocked_in_this_thread(); }).join();
        raise(SIGTERM);
        EXPECT_FALSE(close_request_waiting()) << "taken while held";
    }
    EXPECT_EQ(in_the_thread, all_blocked);
    EXPECT_EQ(blocked_in_this_thread(), none_blocked);
    EXPECT_TRUE(close_request_waiting());
    EXPECT_EQ(finish_run(0), 128 + SIGTERM);
}

// A thread that a library started before they were held, or that let them in itself: a signal it receives is
// passed on to the main thread, which takes it when its own hold (as while a file takes its name) allows.
TEST(CloseSignals, OneThatAnotherThreadReceivesIsTakenByTheMainThread) {
    FreshMachine const machine;
    catch_close_signals();
    {
        CloseSignalsHeld const held;
        std::thread([] {
            sigset_t interrupt;
            sigemptyset(&interrupt);
            sigaddset(&interrupt, SIGINT);
            pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
            pthread_kill(pthread_self(), SIGINT);
        }).join();
        EXPECT_FALSE(close_request_waiting()) << "taken on the other thread";
    }
    EXPECT_TRUE(close_request_waiting());
    EXPECT_EQ(finish_run(0), 128 + SIGINT);
}

// A caller that starts the program with them blocked: they are let in, as the program's way to close.
TEST(CloseSignals, BlockedByTheCallerTheyAreLetIn) {
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : close_signals) sigaddset(&set, signal_number);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    catch_close_signals();
    EXPECT_EQ(blocked_in_this_thread(), none_blocked);
}

}  // namespace
