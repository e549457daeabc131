#include "platform/headless/key_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/close_event_posix.h"
#include "platform/headless/key_file_errors.h"
#include "platform/headless/key_script.h"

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

// Waits until the file has something to read, or has ended; false if the user asked to close meanwhile, or
// before.
bool wait_for_input(int descriptor, std::string const& path) {
    for (;;) {
        pollfd watched[2] = {{descriptor, POLLIN, 0}, {close_event_descriptor(), POLLIN, 0}};
        int const ready = poll(watched, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) key_file_unreadable(path);
        if (watched[1].revents != 0) return false;
        return true;
    }
}

}  // namespace

std::optional<std::string> read_key_file(std::string const& path) {
    // Not blocking: a pipe without a writer yet is waited for in poll, beside the close event.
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
