#include "platform/outputs/write_loop.h"

#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/machine.h"

namespace {

// Once the user has asked to close, what the descriptor takes without waiting: a pipe that has room for
// PIPE_BUF bytes takes that many at once. Nothing (0) when it has no room. A regular file always has room.
std::size_t bytes_taken_at_once(int descriptor, std::size_t wanted) {
#if defined(__EMSCRIPTEN__)
    // Under Node the close comes between the program's turns, never while a write waits.
    (void)descriptor;
    return wanted;
#else
    pollfd watched{descriptor, POLLOUT, 0};
    if (poll(&watched, 1, 0) <= 0 || (watched.revents & POLLOUT) == 0) return 0;
    return std::min<std::size_t>(wanted, PIPE_BUF);
#endif
}

}  // namespace

bool write_all(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        std::size_t count = bytes.size();
        // A signal that came before this write, or cut the last one short: no more waiting.
        if (close_asked() && (count = bytes_taken_at_once(descriptor, count)) == 0) {
            errno = EINTR;
            return false;
        }
        ssize_t const written = write(descriptor, bytes.data(), count);
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written == 0) errno = EIO;
        return false;
    }
    return true;
}
