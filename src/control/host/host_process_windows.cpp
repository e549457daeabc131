#include "control/host/host_process.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// after windows.h, which they need
#include <shellapi.h>
#include <shlobj.h>

#include <cerrno>
#include <cstdlib>

#include "platform/windows_system.h"

namespace {

bool open_on_nul(int descriptor) {
    int const opened = _wopen(L"NUL", descriptor == 0 ? _O_RDONLY : _O_WRONLY);
    if (opened < 0) return false;
    if (opened == descriptor) return true;
    int const moved = _dup2(opened, descriptor);
    _close(opened);
    return moved == 0;
}

// Which standard streams the caller gave the program (a console, a file, a pipe), before the others go to NUL.
bool g_stream_given[3];

// The code page the console had, given back when the program ends, for the programs the user runs after it
// in the same console; 0 when there is none to give back.
UINT g_console_code_page = 0;

void restore_console_code_page() {
    if (g_console_code_page != 0) SetConsoleOutputCP(g_console_code_page);
}

bool is_console(int descriptor) {
    auto const handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    DWORD mode = 0;
    return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode);
}

// Explorer and the Start menu start zhqappw.exe with no console and no stream, from a process that has no
// console either, and zhqapp.exe with a console of its own that no prompt shares, every stream on it. A stream
// that goes to a file or a pipe, or a prompt's console, is a prompt, a script or a program that reads the output.
bool started_from_the_desktop() {
    bool any_given = false;
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (!g_stream_given[descriptor]) continue;
        if (!is_console(descriptor)) return false;
        any_given = true;
    }
    DWORD processes[2];
    DWORD const sharing = GetConsoleProcessList(processes, 2);
    if (sharing > 0) return sharing == 1 && g_stream_given[0] && g_stream_given[1] && g_stream_given[2];
    if (any_given) return false;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return true;
    FreeConsole();  // a prompt's: the prompt does not wait for a windowed program, which does not write there
    return false;
}

}  // namespace

bool open_closed_standard_descriptors() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        g_stream_given[descriptor] = _get_osfhandle(descriptor) >= 0;
        if (!g_stream_given[descriptor] && !open_on_nul(descriptor)) return false;
        // The bytes as they are: no CR put before each LF, no Ctrl+Z taken as the end.
        _setmode(descriptor, _O_BINARY);
    }
    // The messages are UTF-8, as everywhere; the console gets its code page back at the end.
    UINT const before = GetConsoleOutputCP();
    if (before != 0 && before != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        g_console_code_page = before;
        std::atexit(restore_console_code_page);
    }
    return true;
}

std::vector<std::string> command_line_arguments(int, char**) {
    int count = 0;
    wchar_t** const wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(utf8_text(wide[i]));
    LocalFree(wide);
    return arguments;
}

void settle_where_the_user_looks(bool headless) {
    // Started from the desktop, the file goes to the Documents folder, where a Windows user looks for what a
    // program wrote; the window's title shows it. A console the program was given for itself goes, and the
    // standard streams with it (to NUL).
    if (headless || !started_from_the_desktop()) return;
    if (GetConsoleWindow() != nullptr) {
        g_console_code_page = 0;
        FreeConsole();
        for (int descriptor = 0; descriptor <= 2; ++descriptor) open_on_nul(descriptor);
    }
    PWSTR documents = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &documents) == S_OK) SetCurrentDirectoryW(documents);
    CoTaskMemFree(documents);
}

char const* interrupted_exit_codes_help() {
    return "Interrupted: 130 for Ctrl+C or Ctrl+Break, 129 when the\nconsole closes, the user logs off or Windows "
           "shuts down";
}

char const* application_place_help() {
    return "The application, zhq96-XY.app after your initials, is written in the current\nfolder; started from "
           "the Start menu or Explorer, in Documents.";
}
