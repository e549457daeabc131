// Loaded into a program under test with LD_PRELOAD: a disk as slow, as plain or as faulty as a case needs.
//   ZHQ_FSYNC_MARK=FILE     each fsync first appends a line to FILE, "file" or "directory" after what it syncs
//                           (so a test sees that, and when, it began)
//   ZHQ_FSYNC_SECONDS=N     and then takes N seconds, whatever signals come meanwhile
//   ZHQ_NO_TMPFILE=1        the file system cannot make unnamed files (O_TMPFILE), as many cannot
//   ZHQ_CLOSE_FAILS=NAME    the close of a file called NAME says EIO, as a network disk's may, once it has closed
//   ZHQ_WRITE_TAKES_NOTHING=NAME  a write to a file called NAME takes nothing and says no more (returns 0)
//   ZHQ_SIGNAL_BEFORE_WAIT=N  the first time the program is about to wait (a poll that finds nothing ready, a
//                           write to a pipe without room), signal N comes first: at the last moment before it

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

void before_sync(int synced) {
    if (char const* mark = std::getenv("ZHQ_FSYNC_MARK")) {
        using Open = int (*)(char const*, int, ...);
        static Open const real_open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
        int const descriptor = real_open(mark, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (descriptor >= 0) {
            struct stat status {};
            bool const directory = fstat(synced, &status) == 0 && S_ISDIR(status.st_mode);
            char const* line = directory ? "directory\n" : "file\n";
            [[maybe_unused]] ssize_t const written = write(descriptor, line, directory ? 10 : 5);
            close(descriptor);
        }
    }
    if (char const* seconds = std::getenv("ZHQ_FSYNC_SECONDS")) {
        timespec left{std::atoi(seconds), 0};
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
}

template <typename Real>
int opened(Real real, char const* path, int flags, va_list arguments) {
    mode_t const mode = (flags & (O_CREAT | __O_TMPFILE)) ? va_arg(arguments, mode_t) : 0;
    if ((flags & __O_TMPFILE) == __O_TMPFILE && std::getenv("ZHQ_NO_TMPFILE")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real(path, flags, mode);
}

// Whether the descriptor is open on a file whose name is the one the variable gives.
bool named_by(char const* variable, int descriptor) {
    char const* name = std::getenv(variable);
    if (!name) return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    char target[4096];
    ssize_t const length = readlink(link, target, sizeof target - 1);
    if (length <= 0) return false;
    target[length] = '\0';
    char const* slash = std::strrchr(target, '/');
    return std::strcmp(slash ? slash + 1 : target, name) == 0;
}

using Poll = int (*)(pollfd*, nfds_t, int);

Poll real_poll() {
    static Poll const real = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
    return real;
}

bool pipe_without_room(int descriptor) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISFIFO(status.st_mode)) return false;
    pollfd watched{descriptor, POLLOUT, 0};
    return real_poll()(&watched, 1, 0) == 0;
}

// Sends the signal once, if a case asks for it and the program is about to wait.
void signal_before_wait(bool about_to_wait) {
    static bool sent = false;
    char const* number = std::getenv("ZHQ_SIGNAL_BEFORE_WAIT");
    if (!number || sent || !about_to_wait) return;
    sent = true;
    kill(getpid(), std::atoi(number));
}

}  // namespace

extern "C" {

ssize_t write(int descriptor, void const* bytes, size_t count) {
    static auto const real = reinterpret_cast<ssize_t (*)(int, void const*, size_t)>(dlsym(RTLD_NEXT, "write"));
    if (std::getenv("ZHQ_SIGNAL_BEFORE_WAIT")) signal_before_wait(pipe_without_room(descriptor));
    if (count > 0 && named_by("ZHQ_WRITE_TAKES_NOTHING", descriptor)) return 0;
    return real(descriptor, bytes, count);
}

int poll(pollfd* watched, nfds_t count, int timeout) {
    if (std::getenv("ZHQ_SIGNAL_BEFORE_WAIT")) signal_before_wait(timeout != 0 && real_poll()(watched, count, 0) == 0);
    return real_poll()(watched, count, timeout);
}

int ppoll(pollfd* watched, nfds_t count, timespec const* timeout, sigset_t const* mask) {
    using Ppoll = int (*)(pollfd*, nfds_t, timespec const*, sigset_t const*);
    static auto const real = reinterpret_cast<Ppoll>(dlsym(RTLD_NEXT, "ppoll"));
    bool const waits = !timeout || timeout->tv_sec != 0 || timeout->tv_nsec != 0;
    if (std::getenv("ZHQ_SIGNAL_BEFORE_WAIT")) signal_before_wait(waits && real_poll()(watched, count, 0) == 0);
    return real(watched, count, timeout, mask);
}

int close(int descriptor) {
    static auto const real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "close"));
    bool const fails = named_by("ZHQ_CLOSE_FAILS", descriptor);
    int const closed = real(descriptor);
    if (closed != 0 || !fails) return closed;
    errno = EIO;
    return -1;
}

int fsync(int descriptor) {
    static auto const real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    before_sync(descriptor);
    return real(descriptor);
}

int fdatasync(int descriptor) {
    static auto const real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    before_sync(descriptor);
    return real(descriptor);
}

int open(char const* path, int flags, ...) {
    static auto const real = reinterpret_cast<int (*)(char const*, int, ...)>(dlsym(RTLD_NEXT, "open"));
    va_list arguments;
    va_start(arguments, flags);
    int const descriptor = opened(real, path, flags, arguments);
    va_end(arguments);
    return descriptor;
}

int open64(char const* path, int flags, ...) {
    static auto const real = reinterpret_cast<int (*)(char const*, int, ...)>(dlsym(RTLD_NEXT, "open64"));
    va_list arguments;
    va_start(arguments, flags);
    int const descriptor = opened(real, path, flags, arguments);
    va_end(arguments);
    return descriptor;
}

}  // extern "C"
