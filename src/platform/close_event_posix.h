#pragma once
// The close event on POSIX: the reading end of a pipe of the process's own, which has a byte to read (POLLIN)
// while the event is raised. A wait polls it beside its own descriptor.

// Made on the first call, before any close signal is caught.
int close_event_descriptor();
