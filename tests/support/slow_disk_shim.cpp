// Loaded into a program under test with LD_PRELOAD: a disk as slow or as plain as a case needs.
//   ZHQ_FSYNC_MARK=FILE     each fsync first appends a line to FILE, "file" or "directory" after what it syncs
//                           (so a test sees that, and when, it began)
//   ZHQ_FSYNC_SECONDS=N     and then takes N seconds, whatever signals come meanwhile
//   ZHQ_NO_TMPFILE=1        the file system cannot make unnamed files (O_TMPFILE), as many cannot

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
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

}  // namespace

extern "C" {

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
