#include "platform/close_event.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/close_event_posix.h"

namespace {

int g_pipe[2] = {-1, -1};  // read end, write end; neither blocks

constexpr int above_standard_descriptors = 3;

// Above 0 to 2, which the caller may have left closed: they are for the standard streams alone.
int moved_up(int descriptor) {
    if (descriptor >= above_standard_descriptors) return descriptor;
    int const moved = fcntl(descriptor, F_DUPFD_CLOEXEC, above_standard_descriptors);
    close(descriptor);
    return moved;
}

bool made() {
    if (g_pipe[0] >= 0) return true;
    int ends[2];
    if (pipe(ends) != 0) return false;
    for (int& end : ends) {
        end = moved_up(end);
        fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
        fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    if (ends[0] < 0 || ends[1] < 0) return false;
    g_pipe[1] = ends[1];
    g_pipe[0] = ends[0];
    return true;
}

}  // namespace

int close_event_descriptor() {
    made();
    return g_pipe[0];
}

bool close_event_within(int milliseconds) {
    pollfd watched{close_event_descriptor(), POLLIN, 0};
    return poll(&watched, 1, milliseconds) > 0;
}

void raise_close_event() {
    // A write that fails finds the pipe full: the event is raised already.
    if (made() && write(g_pipe[1], "c", 1) < 0) return;
}

void lower_close_event() {
    if (!made()) return;
    char drained[64];
    while (read(g_pipe[0], drained, sizeof drained) > 0) {}
}
