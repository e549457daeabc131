#pragma once
// The close event on Windows: a manual-reset event, set while the close event is raised, for
// WaitForMultipleObjects beside a wait's own handle. A pipe's write has no handle to wait for: it runs inside a
// CloseCancellableWait, which the thread that raises the event cancels until it is over.

#include <windows.h>

// Made on the first call, on the main thread, before any console event is caught.
HANDLE close_event_handle();

// While one lives, the main thread is in a synchronous call that a close cancels (CancelSynchronousIo), from the
// moment the event is raised until the call has returned: a cancel that came before the call began is made
// again. Not nested.
class CloseCancellableWait {
public:
    CloseCancellableWait();
    ~CloseCancellableWait();
    CloseCancellableWait(CloseCancellableWait const&) = delete;
    CloseCancellableWait& operator=(CloseCancellableWait const&) = delete;
};
