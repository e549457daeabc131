#include "platform/outputs/named_temporary.h"

#include <windows.h>

#include <atomic>
#include <cwchar>

namespace {

// The console's control handler runs on a thread of its own, so the name is handed over with an atomic flag.
wchar_t g_path[32768];
std::atomic<bool> g_known = false;

}  // namespace

void remember_named_temporary(std::filesystem::path const& path) {
    g_known = false;
    std::wstring const& name = path.native();
    if (name.size() >= std::size(g_path)) return;
    std::wmemcpy(g_path, name.c_str(), name.size() + 1);
    g_known = true;
}

void forget_named_temporary() { g_known = false; }

void remove_named_temporary() {
    if (g_known.exchange(false)) DeleteFileW(g_path);
}
