#include "control/host/host_process.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// after windows.h, which they need
#include <shellapi.h>
#include <shlobj.h>

#include <cerrno>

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

}  // namespace

bool open_closed_standard_descriptors() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (_get_osfhandle(descriptor) < 0 && !open_on_nul(descriptor)) return false;
        // The bytes as they are: no CR put before each LF, no Ctrl+Z taken as the end.
        _setmode(descriptor, _O_BINARY);
    }
    // The messages are UTF-8, as everywhere.
    SetConsoleOutputCP(CP_UTF8);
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

void settle_where_the_user_looks() {
    // A console of its own, that no prompt shares: started from Explorer or the Start menu. That console goes
    // (the standard streams go to NUL), and the file goes to the Documents folder, where a Windows user looks
    // for what a program wrote; the window's title shows it.
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1) return;
    FreeConsole();
    for (int descriptor = 0; descriptor <= 2; ++descriptor) open_on_nul(descriptor);
    PWSTR documents = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &documents) == S_OK) SetCurrentDirectoryW(documents);
    CoTaskMemFree(documents);
}
