#pragma once
// The errors an X server answers the window's requests with, where the window is on X.
//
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

// The window's X id, once it is open: from the first error about it on, or once the server said it was
// destroyed, it counts as gone, and no error is one of the run's any more.
void expect_errors_about(unsigned long window);
void note_window_gone();  // the server said that another client destroyed it
bool window_gone();
