#include "platform/outputs/named_temporary.h"

#include <windows.h>

#include <cwchar>

namespace {

// The console's control handler runs on a thread of its own: a file takes or loses its name, and the name is
// remembered or forgotten, while this lock is held, and the handler takes it before it removes the file.
SRWLOCK g_naming = SRWLOCK_INIT;
wchar_t g_path[32768];
bool g_known = false;

}  // namespace

void remember_named_temporary(std::filesystem::path const& path) {
    g_known = false;
    std::wstring const& name = path.native();
    if (name.size() >= std::size(g_path)) return;
    std::wmemcpy(g_path, name.c_str(), name.size() + 1);
    g_known = true;
}

void forget_named_temporary() { g_known = false; }

// The handler ends the process next: the lock stays held, so that no file takes a name meanwhile.
void remove_named_temporary() {
    AcquireSRWLockExclusive(&g_naming);
    if (g_known) DeleteFileW(g_path);
    g_known = false;
}

NamingLock::NamingLock() { AcquireSRWLockExclusive(&g_naming); }

NamingLock::~NamingLock() { ReleaseSRWLockExclusive(&g_naming); }
