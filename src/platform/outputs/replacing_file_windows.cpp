#include "platform/outputs/replacing_file.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <windows.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/outputs/named_temporary.h"
#include "platform/outputs/temporary_name.h"
#include "platform/outputs/write_loop.h"
#include "platform/windows_system.h"

namespace {

[[noreturn]] void fail_with_last_error() { fail_with(last_windows_error_as_errno()); }

bool is_regular_file(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

// The read-only attribute is how DOS and Windows write-protect a file; a file this user may not open for
// writing (its permissions, or another program holding it) is refused too. Through a link, the open for
// writing that an output written in place makes is refused on the target's read-only attribute already.
void refuse_write_protected(std::filesystem::path const& name, WrittenAs) {
    DWORD const attributes = GetFileAttributesW(name.c_str());
    if (!is_regular_file(attributes)) return;
    if (attributes & FILE_ATTRIBUTE_READONLY) fail_with(EACCES);
    HANDLE const file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) fail_with_last_error();
    CloseHandle(file);
}

ReplacingFile::ReplacingFile(std::filesystem::path name, Sync sync)
    : m_name(std::move(name)), m_directory(m_name.parent_path().empty() ? "." : m_name.parent_path()), m_sync(sync) {
    refuse_write_protected(m_name);
    // The new file takes the folder's permissions, as any file made there: Windows keeps no mode bits to carry.
    create_named_temporary();
}

ReplacingFile::~ReplacingFile() {
    if (m_descriptor >= 0) _close(m_descriptor);
    if (!m_in_place && !m_temporary.empty()) {
        NamingLock const naming;
        DeleteFileW(m_temporary.c_str());
        forget_named_temporary();
    }
}

// Windows has no file without a name: the new one has a temporary name beside its own from the start.
void ReplacingFile::create_named_temporary() {
    for (int attempt = 0; m_descriptor < 0; ++attempt) {
        m_temporary = temporary_name_beside(m_name);
        HANDLE file = INVALID_HANDLE_VALUE;
        int error = 0;
        {
            NamingLock const naming;
            file = CreateFileW(m_temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE) {
                error = last_windows_error_as_errno();
            } else {
                remember_named_temporary(m_temporary);
            }
        }
        if (file == INVALID_HANDLE_VALUE) {
            m_temporary.clear();
            if (error != EEXIST || attempt == temporary_name_attempts - 1) fail_with(error);
            continue;
        }
        m_descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
        if (m_descriptor < 0) {
            error = errno;
            CloseHandle(file);
            NamingLock const naming;
            DeleteFileW(m_temporary.c_str());
            forget_named_temporary();
            m_temporary.clear();
            fail_with(error);
        }
    }
}

void ReplacingFile::write(std::string_view bytes) {
    if (!write_all(m_descriptor, bytes)) fail_with(errno);
}

void ReplacingFile::put_in_place() {
    auto const handle = reinterpret_cast<HANDLE>(_get_osfhandle(m_descriptor));
    if (m_sync == Sync::before_rename && !FlushFileBuffers(handle)) fail_with_last_error();
    int const descriptor = m_descriptor;
    m_descriptor = -1;
    // The close is where a full disk may show itself last.
    if (_close(descriptor) != 0) fail_with(errno);
    DWORD const flags = MOVEFILE_REPLACE_EXISTING | (m_sync == Sync::before_rename ? MOVEFILE_WRITE_THROUGH : 0);
    NamingLock const naming;
    if (!MoveFileExW(m_temporary.c_str(), m_name.c_str(), flags)) {
        // Windows says only that access is denied where a folder has the name; POSIX says what it is.
        DWORD const attributes = GetFileAttributesW(m_name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) fail_with(EISDIR);
        fail_with_last_error();
    }
    m_in_place = true;
    forget_named_temporary();
}
