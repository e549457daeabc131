/*
 * Offers the descriptor whatever is left until nothing remains, and looks at close_requested only
 * after a short or interrupted write, so bytes taken in one go count as written even during a
 * close.
 */
#include "platform/outputs/write_loop.h"

#include <unistd.h>

#include <cerrno>

#include "platform/machine.h"

bool write_all(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t const written = write(descriptor, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            // Short: a signal came while the descriptor took only part of it.
            if (!bytes.empty() && close_requested()) {
                errno = EINTR;
                return false;
            }
            continue;
        }
        // Interrupted before any byte was taken: the same bytes are offered again unless a close
        // was asked for.
        if (written < 0 && errno == EINTR && !close_requested()) continue;
        if (written == 0) errno = EIO;
        return false;
    }
    return true;
}
