/*
 * Answers the questions about an output path with stat and access, which follow links and change
 * nothing on the disk; only open_for_writing makes or empties a file. Refusals come back as errno
 * values, the open as a descriptor, or -1 with errno set.
 */
#include "platform/outputs/output_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/close_event_posix.h"

namespace {

constexpr int reader_poll_milliseconds = 10;

}  // namespace

OutputPlace output_place(std::filesystem::path const& path) {
    struct stat status {};
    // Any stat failure counts as none, a dangling link or an unsearchable folder included.
    if (stat(path.c_str(), &status) != 0) return OutputPlace::none;
    if (S_ISDIR(status.st_mode)) return OutputPlace::directory;
    return S_ISREG(status.st_mode) ? OutputPlace::file : OutputPlace::device;
}

int write_refusal(std::filesystem::path const& path) { return access(path.c_str(), W_OK) == 0 ? 0 : errno; }

int creation_refusal(std::filesystem::path const& directory) {
    struct stat status {};
    if (stat(directory.c_str(), &status) != 0) return errno;
    if (!S_ISDIR(status.st_mode)) return ENOTDIR;
    return access(directory.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

int name_refusal(std::filesystem::path const&) { return 0; }

int open_for_writing(std::filesystem::path const& path) {
    for (;;) {
        // O_NONBLOCK makes a FIFO without a reader fail at once with ENXIO, where a plain open
        // would block until one came.
        int const descriptor =
            open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666);
        if (descriptor >= 0) {
            int const flags = fcntl(descriptor, F_GETFL);
            if (flags >= 0) fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);  // the writes may wait for a reader
            return descriptor;
        }
        struct stat status {};
        bool const fifo_without_reader = errno == ENXIO && stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
        // An open broken off by a signal is tried again too, unless the close event is raised.
        if (!fifo_without_reader && errno != EINTR) return -1;
        // A FIFO's open cannot be polled for its reader: it is tried again a little later, unless the close
        // event is raised by then.
        if (close_event_within(reader_poll_milliseconds)) {
            errno = EINTR;
            return -1;
        }
    }
}

int close_written(int descriptor) { return close(descriptor); }
