#pragma once
// The one way the port learns that the user asked to close while it waits. Asking to close (request_close,
// from a signal handler too) raises the close event before anything else can look; every wait that may last
// (a pipe's or a FIFO's write, the key file's read) waits for its own descriptor and for this event together,
// so that a close that comes just before the wait begins ends it as surely as one that comes during it. The
// system's side of it is in close_event_posix.h and close_event_windows.h, for the system files that wait.

// Raises the event; it stays raised until lowered. Safe in a signal handler and on any thread.
void raise_close_event();

// Lowers it, for a run that begins with no close waiting.
void lower_close_event();
