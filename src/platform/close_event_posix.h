#pragma once
// The close event on POSIX: the reading end of a pipe of the process's own, which has a byte to read (POLLIN)
// while the event is raised. A wait polls it beside its own descriptor.

// Made on the first call, before any close signal is caught.
int close_event_descriptor();

// Waits this long for the close event, for a wait that has no descriptor to watch beside it (a FIFO's open, tried
// again and again until it has a reader): true once it is raised, at once if it is already.
bool close_event_within(int milliseconds);
