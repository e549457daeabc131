/*
 * Writes everything to the descriptor, and where a write may wait, goes through wait_to_write
 * before each piece, so that a close can end the waiting with false.
 */
#include "platform/outputs/write_loop.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/outputs/write_wait.h"

bool write_all(int descriptor, std::string_view bytes) {
    bool const may_wait = write_may_wait(descriptor);
    while (!bytes.empty()) {
        std::size_t count = bytes.size();
        if (may_wait) {
            if (!wait_to_write(descriptor)) return false;
            // More than this could block inside write, where the close event is not watched: 10000
            // bytes go as 4096, 4096 and 1808.
            count = std::min<std::size_t>(count, write_taken_at_once);
        }
        ssize_t const written = write(descriptor, bytes.data(), count);
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written == 0) errno = took_nothing_error;
        return false;
    }
    return true;
}
