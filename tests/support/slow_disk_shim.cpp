// Loaded into a program under test with LD_PRELOAD: a disk as slow, as plain or as faulty as a case needs.
//   ZHQ_FSYNC_MARK=FILE     each fsync first appends a line to FILE, "file" or "directory" after what it syncs
//                           (so a test sees that, and when, it began)
//   ZHQ_FSYNC_SECONDS=N     and then takes N seconds, whatever signals come meanwhile
//   ZHQ_NO_TMPFILE=1        the file system cannot make unnamed files (O_TMPFILE), as many cannot
//   ZHQ_CLOSE_FAILS=NAME    the close of a file called NAME says EIO, as a network disk's may, once it has closed;
//                           also of a file linked as NAME, or as .NAME.XXXXXX, in the working directory
//   ZHQ_KILL_AFTER_NAMING=N the process is killed outright (SIGKILL, as a crash ends it) just after its Nth call
//                           that names a file: an exclusive or an unnamed create, a link, a rename

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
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

void after_naming() {
    static int namings = 0;
    char const* kill_after = std::getenv("ZHQ_KILL_AFTER_NAMING");
    if (kill_after && ++namings == std::atoi(kill_after)) kill(getpid(), SIGKILL);
}

template <typename Real>
int opened(Real real, char const* path, int flags, va_list arguments) {
    mode_t const mode = (flags & (O_CREAT | __O_TMPFILE)) ? va_arg(arguments, mode_t) : 0;
    bool const unnamed = (flags & __O_TMPFILE) == __O_TMPFILE;
    if (unnamed && std::getenv("ZHQ_NO_TMPFILE")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    int const descriptor = real(path, flags, mode);
    if (unnamed || (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) after_naming();
    return descriptor;
}

bool same_file(struct stat const& open, char const* path) {
    struct stat status {};
    return stat(path, &status) == 0 && status.st_dev == open.st_dev && status.st_ino == open.st_ino;
}

// Whether the file open on the descriptor is linked in the working directory as NAME or as a hidden .NAME.XXXXXX:
// a file written unnamed has only those names.
bool linked_as(int descriptor, char const* name) {
    struct stat open {};
    if (fstat(descriptor, &open) != 0 || !S_ISREG(open.st_mode)) return false;
    if (same_file(open, name)) return true;
    DIR* const directory = opendir(".");
    if (!directory) return false;
    bool found = false;
    std::size_t const length = std::strlen(name);
    while (dirent const* entry = readdir(directory)) {
        char const* const entry_name = entry->d_name;
        if (entry_name[0] == '.' && std::strncmp(entry_name + 1, name, length) == 0 && entry_name[length + 1] == '.' &&
            same_file(open, entry_name)) {
            found = true;
        }
    }
    closedir(directory);
    return found;
}

// Whether the descriptor is open on a file whose name is the one ZHQ_CLOSE_FAILS gives.
bool close_fails(int descriptor) {
    char const* name = std::getenv("ZHQ_CLOSE_FAILS");
    if (!name) return false;
    if (linked_as(descriptor, name)) return true;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    char target[4096];
    ssize_t const length = readlink(link, target, sizeof target - 1);
    if (length <= 0) return false;
    target[length] = '\0';
    char const* slash = std::strrchr(target, '/');
    return std::strcmp(slash ? slash + 1 : target, name) == 0;
}

}  // namespace

extern "C" {

int close(int descriptor) {
    static auto const real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "close"));
    bool const fails = close_fails(descriptor);
    int const closed = real(descriptor);
    if (closed != 0 || !fails) return closed;
    errno = EIO;
    return -1;
}

int linkat(int from_directory, char const* from, int to_directory, char const* to, int flags) {
    static auto const real =
        reinterpret_cast<int (*)(int, char const*, int, char const*, int)>(dlsym(RTLD_NEXT, "linkat"));
    int const linked = real(from_directory, from, to_directory, to, flags);
    after_naming();
    return linked;
}

int rename(char const* from, char const* to) {
    static auto const real = reinterpret_cast<int (*)(char const*, char const*)>(dlsym(RTLD_NEXT, "rename"));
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
