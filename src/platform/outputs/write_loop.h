#pragma once
// The one loop through which the port writes to a descriptor: files, pipes, devices, standard output.

#include <cerrno>
#include <string_view>

// Writes all of the bytes. A descriptor that may keep the loop waiting (a pipe nobody reads, a FIFO, a
// terminal on hold) is waited for together with the close event (platform/close_event.h): once the user has
// asked to close, whenever the request came, the loop writes only what the descriptor takes without waiting,
// so that the run can end as asked. True when all were written; otherwise false with errno: EINTR for that
// close, took_nothing_error for a write that took nothing and said no more.
bool write_all(int descriptor, std::string_view bytes);

// The errno of a write that took nothing without saying why, on every system: a device with no room left,
// as a full disk is.
inline constexpr int took_nothing_error = ENOSPC;

// How a message says that an output was given up for that close.
inline constexpr std::string_view interrupted_reason = "interrupted while waiting for its reader";
