// Loaded into a program under test with LD_PRELOAD: a disk as slow, as plain or as faulty as a case needs.
//   ZHQ_FSYNC_MARK=FILE     each fsync first appends a line to FILE, "file" or "directory" after what it syncs
//                           (so a test sees that, and when, it began)
//   ZHQ_FSYNC_SECONDS=N     and then takes N seconds, whatever signals come meanwhile
//   ZHQ_NO_TMPFILE=1        the file system cannot make unnamed files (O_TMPFILE), as many cannot
//   ZHQ_CLOSE_FAILS=NAME    the close of a file called NAME (or of the temporary that is to replace it) says
//                           the error, as a network disk's may, once it has closed; through close() and
//                           through syscall(SYS_close), which Node's libuv calls
//   ZHQ_OPEN_FAILS=NAME     opening a file called NAME (or a temporary of its own) says the error
//   ZHQ_WRITE_FAILS=NAME    each write to that file says the error and writes nothing
//   ZHQ_RENAME_FAILS=1      each rename says the error and renames nothing, and so does each link straight to a
//                           name that is not hidden: the step that gives a first file its name
//   ZHQ_FAILS_WITH=N        the error (errno) that those say: EIO unless set
//   ZHQ_KILL_AFTER_NAMING=N the process is killed outright (SIGKILL, as a crash ends it) just after its Nth call
//                           that names a file: an exclusive or an unnamed create, a link, a rename
//   ZHQ_WRITE_TAKES_NOTHING=NAME  a write to a file called NAME takes nothing and says no more (returns 0)
//   ZHQ_SIGNAL_BEFORE_WAIT=N  the first time the program is about to wait (a poll that finds nothing ready, a
//                           write to a pipe without room), signal N comes first: at the last moment before it

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {}
    }
}

int failure_error() {
    char const* error = std::getenv("ZHQ_FAILS_WITH");
    return error ? std::atoi(error) : EIO;
}

void after_naming() {
    static int namings = 0;
    char const* kill_after = std::getenv("ZHQ_KILL_AFTER_NAMING");
    if (kill_after && ++namings == std::atoi(kill_after)) kill(getpid(), SIGKILL);
}

// Whether a directory entry is the file NAME or a temporary of its own, ".NAME.XXXXXX".
bool names_the_file(char const* entry, char const* name) {
    std::size_t const length = std::strlen(name);
    if (std::strcmp(entry, name) == 0) return true;
    return entry[0] == '.' && std::strncmp(entry + 1, name, length) == 0 && entry[length + 1] == '.';
}

template <typename Real>
int opened(Real real, char const* path, int flags, va_list arguments) {
    mode_t const mode = (flags & (O_CREAT | __O_TMPFILE)) ? va_arg(arguments, mode_t) : 0;
    bool const unnamed = (flags & __O_TMPFILE) == __O_TMPFILE;
    if (unnamed && std::getenv("ZHQ_NO_TMPFILE")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    if (char const* name = std::getenv("ZHQ_OPEN_FAILS")) {
        char const* slash = std::strrchr(path, '/');
        if (names_the_file(slash ? slash + 1 : path, name)) {
            errno = failure_error();
            return -1;
        }
    }
    int const descriptor = real(path, flags, mode);
    if (unnamed || (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) after_naming();
    return descriptor;
}

// Whether the descriptor is open on the file that the variable names, by its own name, or by the name in
// its directory that an unnamed file (O_TMPFILE) was given.
bool fails_on(int descriptor, char const* variable) {
    char const* name = std::getenv(variable);
    if (!name) return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    char target[4096];
    ssize_t const length = readlink(link, target, sizeof target - 1);
    if (length <= 0) return false;
    target[length] = '\0';
    char* slash = std::strrchr(target, '/');
    if (names_the_file(slash ? slash + 1 : target, name)) return true;
    struct stat file {};
    if (!slash || fstat(descriptor, &file) != 0 || !S_ISREG(file.st_mode)) return false;
    *slash = '\0';
    DIR* directory = opendir(slash == target ? "/" : target);
    if (!directory) return false;
    bool found = false;
    while (dirent const* entry = readdir(directory)) {
        if (entry->d_ino == file.st_ino && names_the_file(entry->d_name, name)) found = true;
    }
    closedir(directory);
    return found;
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
    if (count > 0 && fails_on(descriptor, "ZHQ_WRITE_TAKES_NOTHING")) return 0;
    if (fails_on(descriptor, "ZHQ_WRITE_FAILS")) {
        errno = failure_error();
        return -1;
    }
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
    bool const fails = fails_on(descriptor, "ZHQ_CLOSE_FAILS");
    int const closed = real(descriptor);
    if (closed != 0 || !fails) return closed;
    errno = failure_error();
    return -1;
}

// Node writes a file at its position.
ssize_t pwrite64(int descriptor, void const* bytes, size_t size, off64_t offset) {
    static auto const real =
        reinterpret_cast<ssize_t (*)(int, void const*, size_t, off64_t)>(dlsym(RTLD_NEXT, "pwrite64"));
    if (!fails_on(descriptor, "ZHQ_WRITE_FAILS")) return real(descriptor, bytes, size, offset);
    errno = failure_error();
    return -1;
}

long syscall(long number, ...) {
    static auto const real = reinterpret_cast<long (*)(long, ...)>(dlsym(RTLD_NEXT, "syscall"));
    va_list arguments;
    va_start(arguments, number);
    long passed[6];
    for (long& argument : passed) argument = va_arg(arguments, long);
    va_end(arguments);
    bool const fails = number == SYS_close && fails_on(static_cast<int>(passed[0]), "ZHQ_CLOSE_FAILS");
    long const result = real(number, passed[0], passed[1], passed[2], passed[3], passed[4], passed[5]);
    if (result != 0 || !fails) return result;
    errno = failure_error();
    return -1;
}

int linkat(int from_directory, char const* from, int to_directory, char const* to, int flags) {
    static auto const real =
        reinterpret_cast<int (*)(int, char const*, int, char const*, int)>(dlsym(RTLD_NEXT, "linkat"));
    char const* const slash = std::strrchr(to, '/');
    if (std::getenv("ZHQ_RENAME_FAILS") && (slash ? slash[1] : to[0]) != '.') {
        errno = failure_error();
        return -1;
    }
    int const linked = real(from_directory, from, to_directory, to, flags);
    after_naming();
    return linked;
}

int rename(char const* from, char const* to) {
    static auto const real = reinterpret_cast<int (*)(char const*, char const*)>(dlsym(RTLD_NEXT, "rename"));
    if (std::getenv("ZHQ_RENAME_FAILS")) {
        errno = failure_error();
        return -1;
    }
    int const renamed = real(from, to);
    after_naming();
    return renamed;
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
