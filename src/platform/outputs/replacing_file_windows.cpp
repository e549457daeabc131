#include "platform/outputs/replacing_file.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <windows.h>

#include <cerrno>
#include <cstddef>
#include <cwchar>
#include <string>
#include <system_error>
#include <vector>

#include "platform/outputs/named_temporary.h"
#include "platform/outputs/temporary_name.h"
#include "platform/outputs/write_loop.h"
#include "platform/windows_system.h"

namespace {

[[noreturn]] void fail_with_last_error() { fail_with(last_windows_error_as_errno()); }

bool is_regular_file(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The temporary is hidden, and goes when its handle closes, until it is complete: a process ended outright
// (Task Manager's End task) leaves nothing in Explorer. False where the file system cannot say so.
bool set_delete_on_close(HANDLE file, bool deleted) {
    FILE_DISPOSITION_INFO disposition{deleted};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// The file's new name, over a file that has it: by its handle, so that no other file can come between.
bool rename_by_handle(HANDLE file, std::filesystem::path const& name) {
    std::wstring const target = std::filesystem::absolute(name).native();
    std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto* const rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::wmemcpy(rename->FileName, target.c_str(), target.size());
    return SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(buffer.size()));
}

// What has been written to the file, read back from its start.
std::string bytes_of(HANDLE file) {
    std::string bytes;
    LARGE_INTEGER const start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) fail_with_last_error();
    char chunk[65536];
    DWORD got = 0;
    do {
        if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) fail_with_last_error();
        bytes.append(chunk, got);
    } while (got > 0);
    return bytes;
}

bool show_file(HANDLE file) {
    FILE_BASIC_INFO basic{};  // times of 0 stay as they are
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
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
    m_replaces_a_file = GetFileAttributesW(m_name.c_str()) != INVALID_FILE_ATTRIBUTES;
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

// Windows has no file without a name: the new one has a temporary name beside its own from the start, hidden,
// and goes when its handle closes (a process ended outright, as by Task Manager's End task, leaves nothing in
// Explorer): from the moment it is made where it will take a free name, which it then takes as a second one;
// from just after, where it will replace a file, until it does.
void ReplacingFile::create_named_temporary() {
    for (int attempt = 0; m_descriptor < 0; ++attempt) {
        m_temporary = temporary_name_beside(m_name);
        HANDLE file = INVALID_HANDLE_VALUE;
        int error = 0;
        {
            NamingLock const naming;
            DWORD const gone_on_close = m_replaces_a_file ? 0 : FILE_FLAG_DELETE_ON_CLOSE;
            file = CreateFileW(m_temporary.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                               FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_HIDDEN | gone_on_close, nullptr);
            if (file == INVALID_HANDLE_VALUE) {
                error = last_windows_error_as_errno();
            } else {
                remember_named_temporary(m_temporary);
                if (m_replaces_a_file) set_delete_on_close(file, true);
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
    auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(m_descriptor));
    if (m_sync == Sync::before_rename && !FlushFileBuffers(handle)) fail_with_last_error();
    if (!show_file(handle)) fail_with_last_error();  // the second name's attributes are the file's
    if (!m_replaces_a_file) {
        NamingLock const naming;
        m_in_place = CreateHardLinkW(m_name.c_str(), m_temporary.c_str(), nullptr);
        if (m_in_place) forget_named_temporary();
    }
    if (!m_in_place) {
        // A file system without second names (FAT), or a file that took the name meanwhile: the bytes go into a
        // temporary that is kept, and it replaces whatever has the name.
        if (!m_replaces_a_file) {
            std::string const bytes = bytes_of(handle);
            int const first = m_descriptor;
            m_descriptor = -1;
            {
                NamingLock const naming;
                forget_named_temporary();
            }
            _close(first);  // its name goes with it
            m_replaces_a_file = true;
            create_named_temporary();
            write(bytes);
        }
        handle = reinterpret_cast<HANDLE>(_get_osfhandle(m_descriptor));
        NamingLock const naming;
        if (!set_delete_on_close(handle, false)) fail_with_last_error();
        if (!rename_by_handle(handle, m_name)) {
            // Windows says only that access is denied where a folder has the name; POSIX says what it is.
            DWORD const attributes = GetFileAttributesW(m_name.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) fail_with(EISDIR);
            fail_with_last_error();
        }
        m_in_place = true;
        forget_named_temporary();
    }
    int const descriptor = m_descriptor;
    m_descriptor = -1;
    // The close is where a full disk may show itself last; the temporary name goes with it.
    if (_close(descriptor) != 0) fail_with(errno);
}
