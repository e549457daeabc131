#include "control/host/session_end_windows.h"

#include <windows.h>

#include <thread>

namespace {

void (*g_on_end)() = nullptr;

LRESULT CALLBACK on_message(HWND window, UINT message, WPARAM w_parameter, LPARAM l_parameter) {
    switch (message) {
    case WM_QUERYENDSESSION: return TRUE;  // the run closes as asked, and writes what it has to
    case WM_ENDSESSION:
        if (w_parameter) {
            g_on_end();
            // Windows ends the process when this returns: the run ends it, once its files are written.
            Sleep(INFINITE);
        }
        return 0;
    default: return DefWindowProcW(window, message, w_parameter, l_parameter);
    }
}

void receive_messages() {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = on_message;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"zhqapp session end";
    if (!RegisterClassW(&window_class)) return;
    // A top-level window, never shown: a message-only one would not hear what is sent to every window.
    HWND const window = CreateWindowExW(0, window_class.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                                        window_class.hInstance, nullptr);
    if (!window) return;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
}

}  // namespace

void hear_session_end(void (*on_end)()) {
    g_on_end = on_end;
    std::thread(receive_messages).detach();
}
