#include "platform/window/x_errors.h"

// No X server between the window and the desktop: no message to a closed window comes back as an error.
void ignore_messages_to_closed_windows() {}

// Windows' own renderer, Direct3D, runs on the GPU that every Windows desktop has.
bool gpu_may_draw(SDL_Window*) { return true; }

// A window that another program destroys arrives as SDL's own close event there.
void watch_for_destruction(unsigned long) {}
void note_window_destroyed() {}
bool window_destroyed() { return false; }
