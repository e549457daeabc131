#include "platform/headless/key_file.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/headless/host_turn.h"
#include "platform/headless/key_file_errors.h"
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

#if !defined(__EMSCRIPTEN__)
// Waits until the file has something to read, or has ended; false if the user asked to close meanwhile. The
// signals that ask to close are let in only inside ppoll, so that one arriving just before it cannot be missed.
bool wait_for_input(int descriptor, std::string const& path) {
    sigset_t close_signals, others;
    sigemptyset(&close_signals);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&close_signals, signal_number);
    pthread_sigmask(SIG_BLOCK, &close_signals, &others);
    pollfd watched{descriptor, POLLIN, 0};
    int ready = 0;
    while (!close_unanswered() && ready == 0) {
        ready = ppoll(&watched, 1, nullptr, &others);
        if (ready < 0 && errno == EINTR) ready = 0;
    }
    int const error = errno;
    pthread_sigmask(SIG_SETMASK, &others, nullptr);
    errno = error;
    if (ready < 0) key_file_unreadable(path);
    return ready > 0;
}
#endif

}  // namespace

#if defined(__EMSCRIPTEN__)
extern "C" int zhq_node_read_file(char const* path, std::size_t limit, char** bytes, std::size_t* size,
                                  double* file_size);

// Under Node the file is read by Node itself, without seeking (so pipes and FIFOs too) and while its event
// loop runs, so that a signal still gets through while a pipe has nothing to give.
std::optional<std::string> read_key_file(std::string const& path) {
    char* bytes = nullptr;
    std::size_t size = 0;
    double file_size = -1;
    int const status = zhq_node_read_file(path.c_str(), longest_key_script, &bytes, &size, &file_size);
    std::unique_ptr<char, void (*)(void*)> const owned(bytes, &std::free);
    switch (status) {
    case 0: return std::string(bytes, size);
    case 1: take_the_hosts_close_signals(); return std::nullopt;
    case 2:
        key_file_too_long(path, file_size >= 0 ? std::to_string(static_cast<std::uint64_t>(file_size))
                                               : "more than " + std::to_string(longest_key_script));
    case 3: key_file_is_a_directory(path);
    default: errno = -status; key_file_unreadable(path);
    }
}
#else
std::optional<std::string> read_key_file(std::string const& path) {
    // Not blocking: a pipe without a writer yet is waited for in ppoll, where a close request reaches us.
    OpenFile const file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.descriptor() < 0) key_file_unreadable(path);
    struct stat status {};
    if (fstat(file.descriptor(), &status) != 0) key_file_unreadable(path);
    if (S_ISDIR(status.st_mode)) key_file_is_a_directory(path);
    if (S_ISREG(status.st_mode) && static_cast<std::size_t>(status.st_size) > longest_key_script) {
        key_file_too_long(path, std::to_string(status.st_size));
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
            if (script.size() > longest_key_script) {
                key_file_too_long(path, "more than " + std::to_string(longest_key_script));
            }
        } else if (errno != EAGAIN && errno != EINTR) {
            key_file_unreadable(path);
        }
    }
}
#endif
