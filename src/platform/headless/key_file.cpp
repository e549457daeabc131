#include "platform/headless/key_file.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/headless/key_script.h"
#include "platform/machine.h"
#include "platform/trace_text.h"

namespace {

class OpenFile {
public:
    explicit OpenFile(int descriptor) : m_descriptor(descriptor) {}
    OpenFile(OpenFile const&) = delete;
    OpenFile& operator=(OpenFile const&) = delete;
    ~OpenFile() { close(m_descriptor); }
    int descriptor() const { return m_descriptor; }

private:
    int m_descriptor;
};

[[noreturn]] void cannot_read(std::string const& path) {
    throw KeyScriptError("cannot read the key file " + printable_text(path) + ": " + std::strerror(errno));
}

[[noreturn]] void too_long(std::string const& path, std::string const& size) {
    throw KeyScriptError("the key file " + printable_text(path) + " is " + size + " bytes long; a script may have " +
                         std::to_string(longest_key_script) + " (16 MiB)");
}

#if defined(__EMSCRIPTEN__)
// Under Node every read is synchronous and no signal reaches the program: there is nothing to wait for.
bool wait_for_input(int, std::string const&) { return true; }
#else
// Waits until the file has something to read, or has ended; false if the user asked to close meanwhile. The
// signals that ask to close are let in only inside ppoll, so that one arriving just before it cannot be missed.
bool wait_for_input(int descriptor, std::string const& path) {
    sigset_t close_signals, others;
    sigemptyset(&close_signals);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&close_signals, signal_number);
    pthread_sigmask(SIG_BLOCK, &close_signals, &others);
    pollfd watched{descriptor, POLLIN, 0};
    int ready = 0;
    while (!close_requested() && ready == 0) {
        ready = ppoll(&watched, 1, nullptr, &others);
        if (ready < 0 && errno == EINTR) ready = 0;
    }
    int const error = errno;
    pthread_sigmask(SIG_SETMASK, &others, nullptr);
    errno = error;
    if (ready < 0) cannot_read(path);
    return ready > 0;
}
#endif

}  // namespace

std::optional<std::string> read_key_file(std::string const& path) {
    // Not blocking: a pipe without a writer yet is waited for in ppoll, where a close request reaches us.
    OpenFile const file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.descriptor() < 0) cannot_read(path);
    struct stat status {};
    if (fstat(file.descriptor(), &status) != 0) cannot_read(path);
    if (S_ISDIR(status.st_mode)) throw KeyScriptError("the key file " + printable_text(path) + " is a directory");
    if (S_ISREG(status.st_mode) && static_cast<std::size_t>(status.st_size) > longest_key_script) {
        too_long(path, std::to_string(status.st_size));
    }

    std::string script;
    char chunk[65536];
    for (;;) {
        // Waited for before each read: a pipe that no writer has opened yet reads as ended.
        if (!wait_for_input(file.descriptor(), path)) return std::nullopt;
        ssize_t const got = read(file.descriptor(), chunk, sizeof chunk);
        if (got == 0) return script;
        if (got > 0) {
            script.append(chunk, static_cast<std::size_t>(got));
            // A device such as /dev/zero never ends: stop at the bound instead of filling the memory.
            if (script.size() > longest_key_script) too_long(path, "more than " + std::to_string(longest_key_script));
        } else if (errno != EAGAIN && errno != EINTR) {
            cannot_read(path);
        }
    }
}
