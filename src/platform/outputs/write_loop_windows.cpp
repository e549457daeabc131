#include "platform/outputs/write_loop.h"

#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/close_event_windows.h"

namespace {

// A pipe cannot say whether it has room without a write that may wait: its writes are cancelled by the close.
// A file, a console or the NUL device takes what it is given.
bool may_wait(int descriptor) {
    auto const handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_PIPE;
}

bool close_event_raised() { return WaitForSingleObject(close_event_handle(), 0) == WAIT_OBJECT_0; }

constexpr unsigned largest_write = 1U << 30;

}  // namespace

bool write_all(int descriptor, std::string_view bytes) {
    bool const waits = may_wait(descriptor);
    while (!bytes.empty()) {
        unsigned const count = bytes.size() < largest_write ? static_cast<unsigned>(bytes.size()) : largest_write;
        int written = 0;
        if (waits) {
            // Marked before the event is looked at: a close raised after the look cancels the write, even one
            // that has not quite begun.
            CloseCancellableWait const cancellable;
            if (close_event_raised()) {
                errno = EINTR;
                return false;
            }
            written = _write(descriptor, bytes.data(), count);
        } else {
            written = _write(descriptor, bytes.data(), count);
        }
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written == 0) errno = took_nothing_error;
        if (waits && close_event_raised()) errno = EINTR;  // the write that the close cancelled
        return false;
    }
    return true;
}
