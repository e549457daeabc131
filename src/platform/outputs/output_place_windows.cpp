#include "platform/outputs/output_place.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/windows_system.h"

namespace {

DWORD attributes_of(std::filesystem::path const& path) { return GetFileAttributesW(path.c_str()); }

// A device name such as NUL or CON, which Windows finds in every folder.
bool is_device(std::filesystem::path const& path) {
    HANDLE const file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD const type = GetFileType(file);
    CloseHandle(file);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

}  // namespace

OutputPlace output_place(std::filesystem::path const& path) {
    if (path.native().starts_with(LR"(\\.\)") || is_device(path)) return OutputPlace::device;
    DWORD const attributes = attributes_of(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return OutputPlace::none;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? OutputPlace::directory : OutputPlace::file;
}

int write_refusal(std::filesystem::path const& path) {
    HANDLE const file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return last_windows_error_as_errno();
    CloseHandle(file);
    return 0;
}

int creation_refusal(std::filesystem::path const& directory) {
    DWORD const attributes = attributes_of(directory);
    if (attributes == INVALID_FILE_ATTRIBUTES) return last_windows_error_as_errno();
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return ENOTDIR;
    // Whether the folder takes a new file is known only by making one (its permissions are an ACL, which the
    // read-only attribute of a folder does not say): a hidden one, that goes when its handle closes, even if
    // the process is killed.
    std::filesystem::path const probe = directory / (L".zhqapp-" + std::to_wstring(GetCurrentProcessId()) + L".probe");
    HANDLE const file =
        CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD const error = GetLastError();
        return error == ERROR_FILE_EXISTS ? 0 : errno_from_windows_error(error);
    }
    CloseHandle(file);
    return 0;
}

int name_refusal(std::filesystem::path const& path) {
    // A device's or a long path's own prefix (\\.\ or \\?\) is the system's, not a name.
    if (path.native().starts_with(LR"(\\.\)") || path.native().starts_with(LR"(\\?\)")) return 0;
    for (std::filesystem::path const& part : path.relative_path()) {
        std::wstring const& name = part.native();
        for (wchar_t const c : name) {
            if (c < 32 || std::wstring_view(LR"(<>:"|?*)").find(c) != std::wstring_view::npos) return EINVAL;
        }
        if (name != L"." && name != L".." && (name.ends_with(L'.') || name.ends_with(L' '))) return EINVAL;
    }
    return 0;
}

int open_for_writing(std::filesystem::path const& path) {
    HANDLE const file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        last_windows_error_as_errno();
        return -1;
    }
    // Emptied only now, and only a file: a device or a pipe cannot be.
    if (GetFileType(file) == FILE_TYPE_DISK && !SetEndOfFile(file)) {
        last_windows_error_as_errno();
        CloseHandle(file);
        return -1;
    }
    int const descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) CloseHandle(file);
    return descriptor;
}

int close_written(int descriptor) { return _close(descriptor); }
