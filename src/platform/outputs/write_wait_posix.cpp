#include "platform/outputs/write_wait.h"

#include <limits.h>
#include <poll.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/close_event_posix.h"

static_assert(write_taken_at_once <= PIPE_BUF);

// A regular file or a disk takes what it is given without waiting for anyone.
bool write_may_wait(int descriptor) {
    struct stat status {};
    return fstat(descriptor, &status) != 0 || !(S_ISREG(status.st_mode) || S_ISBLK(status.st_mode));
}

bool wait_to_write(int descriptor) {
    for (;;) {
        pollfd watched[2] = {{descriptor, POLLOUT, 0}, {close_event_descriptor(), POLLIN, 0}};
        int const ready = poll(watched, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        // An error or a reader gone is for the write to report.
        if (watched[0].revents != 0) return true;
        errno = EINTR;
        return false;
    }
}
