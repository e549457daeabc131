#pragma once
// How the POSIX write loop waits for a descriptor that may keep it waiting, natively and under Node.

// Whether a write to the descriptor may wait for someone (a pipe's reader, a terminal on hold).
bool write_may_wait(int descriptor);

// Waits until the descriptor takes bytes, or the close event (platform/close_event.h) is raised: true when it
// takes them, even after a close was asked; false with errno (EINTR for the close) otherwise. A descriptor that
// takes bytes takes write_taken_at_once of them without waiting.
bool wait_to_write(int descriptor);

// What a descriptor that wait_to_write found ready takes without waiting: PIPE_BUF on every POSIX system.
inline constexpr unsigned write_taken_at_once = 4096;
