#pragma once
// What the window asks of the desktop's own system: X on POSIX, where these are answered; nothing of it on
// Windows, whose desktop draws with the GPU and sends no such errors.

struct SDL_Window;

// SDL wakes its own wait for events with a message to the window, sent on an X connection of its own. When
// the window closes just then, the X server may take the message after the window is gone and answer it with
// BadWindow, which Xlib's default handler turns into exit code 1 as SDL shuts down: a run that ended well
// would end with 1.
//
// Another client may destroy the window under the program (a session manager, an xkill-like tool, xdotool's
// windowclose): every request SDL still makes on it then fails. That is a close, as the close button's.

// Called before SDL's video starts, so that SDL's own handler passes errors on to it: ignores those errors
// and leaves every other to the handler that was there before.
void ignore_messages_to_closed_windows();

// Whether a GPU may draw for this window. OpenGL on the CPU takes more memory and threads than all the rest of
// the program, and much of that stays once it is loaded, so it is not loaded only to find out.
bool gpu_may_draw(SDL_Window* window);

// The window's X id, once it is open: from the first error about it on, it counts as destroyed, and no error
// is one of the run's any more.
void watch_for_destruction(unsigned long window);
void note_window_destroyed();  // another client destroyed it, as the X server said
bool window_destroyed();
