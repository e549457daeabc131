#include "platform/close_event.h"

#include <atomic>

#include "platform/close_event_windows.h"

namespace {

HANDLE g_event = nullptr;
HANDLE g_main_thread = nullptr;
std::atomic<bool> g_main_thread_waits = false;

constexpr DWORD cancel_retry_milliseconds = 1;

}  // namespace

HANDLE close_event_handle() {
    if (!g_event) {
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &g_main_thread, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
        g_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    return g_event;
}

void raise_close_event() {
    SetEvent(close_event_handle());
    if (GetCurrentThreadId() == GetThreadId(g_main_thread)) return;
    // The main thread marks its cancellable call before it looks at the event: while the mark stands, the call
    // has begun or is about to, and each cancel that finds it not yet begun is made again.
    while (g_main_thread_waits) {
        CancelSynchronousIo(g_main_thread);
        Sleep(cancel_retry_milliseconds);
    }
}

void lower_close_event() { ResetEvent(close_event_handle()); }

CloseCancellableWait::CloseCancellableWait() { g_main_thread_waits = true; }

CloseCancellableWait::~CloseCancellableWait() { g_main_thread_waits = false; }
