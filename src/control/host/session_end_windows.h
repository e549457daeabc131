#pragma once
// Log-off and shut-down as a Windows program that has windows hears of them: a program that loads user32 (SDL
// and shell32 do) gets no console event for them, only WM_QUERYENDSESSION and WM_ENDSESSION on its top-level
// windows. A hidden window of its own, on a thread of its own, takes them in a windowed and a headless run.

// From here on the end of the session calls on_end (once) and then holds Windows' wait until the process ends.
void hear_session_end(void (*on_end)());
