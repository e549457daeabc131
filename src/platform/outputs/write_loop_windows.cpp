#include "platform/outputs/write_loop.h"

#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/machine.h"

namespace {

// A pipe cannot say whether it has room without a write that may wait; once the user has asked to close, a
// pipe's write is not begun. A file, a console or the NUL device takes what it is given.
bool may_wait(int descriptor) {
    auto const handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_PIPE;
}

constexpr unsigned largest_write = 1U << 30;

}  // namespace

bool write_all(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        if (close_asked() && may_wait(descriptor)) {
            errno = EINTR;
            return false;
        }
        unsigned const count = bytes.size() < largest_write ? static_cast<unsigned>(bytes.size()) : largest_write;
        int const written = _write(descriptor, bytes.data(), count);
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written == 0) errno = ENOSPC;  // a full disk takes nothing and says no more
        // The close handler cancels a write that waits on a pipe nobody reads, as a signal interrupts it.
        if (close_asked() && may_wait(descriptor)) errno = EINTR;
        return false;
    }
    return true;
}
