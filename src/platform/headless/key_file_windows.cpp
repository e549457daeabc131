#include "platform/headless/key_file.h"

#include <windows.h>

#include <cerrno>
#include <cstdint>

#include "platform/close_event_windows.h"
#include "platform/headless/key_file_errors.h"
#include "platform/headless/key_script.h"
#include "platform/windows_system.h"

namespace {

class OpenHandle {
public:
    explicit OpenHandle(HANDLE handle) : m_handle(handle) {}
    OpenHandle(OpenHandle const&) = delete;
    OpenHandle& operator=(OpenHandle const&) = delete;
    ~OpenHandle() {
        if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
    }
    HANDLE handle() const { return m_handle; }

private:
    HANDLE m_handle;
};

constexpr DWORD pipe_poll_milliseconds = 10;

// Waits until the pipe has something to read, or has ended; false if the user asked to close meanwhile, or
// before. A pipe has no handle that says it can be read: it is looked at a little at a time, between waits for
// the close event.
bool wait_for_pipe(HANDLE pipe) {
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) || available > 0) return true;
        if (WaitForSingleObject(close_event_handle(), pipe_poll_milliseconds) == WAIT_OBJECT_0) return false;
    }
}

}  // namespace

std::optional<std::string> read_key_file(std::string const& path) {
    // Backup semantics: a folder opens too, to be named as such.
    OpenHandle const file(CreateFileW(wide_text(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (file.handle() == INVALID_HANDLE_VALUE) {
        last_windows_error_as_errno();
        key_file_unreadable(path);
    }
    DWORD const type = GetFileType(file.handle());
    if (type == FILE_TYPE_DISK) {
        BY_HANDLE_FILE_INFORMATION information{};
        if (!GetFileInformationByHandle(file.handle(), &information)) {
            last_windows_error_as_errno();
            key_file_unreadable(path);
        }
        if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            key_file_is_a_directory(path);
        }
        std::uint64_t const size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
        if (size > longest_key_script) key_file_too_long(path, std::to_string(size));
    }

    std::string script;
    char chunk[65536];
    for (;;) {
        if (type == FILE_TYPE_PIPE && !wait_for_pipe(file.handle())) return std::nullopt;
        DWORD got = 0;
        if (!ReadFile(file.handle(), chunk, sizeof chunk, &got, nullptr)) {
            DWORD const error = GetLastError();
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return script;
            errno = errno_from_windows_error(error);
            key_file_unreadable(path);
        }
        if (got == 0) return script;
        script.append(chunk, got);
        // A device that never ends: stop at the bound instead of filling the memory.
        if (script.size() > longest_key_script) {
            key_file_too_long(path, "more than " + std::to_string(longest_key_script));
        }
    }
}
