#pragma once
// The one loop through which the port writes to a descriptor: files, pipes, devices, standard output.

#include <string_view>

// Writes all of the bytes. A write that a signal cuts short is taken up again; once the user has asked to close
// (a signal that came while a write waited, or before it), the loop no longer waits on a descriptor that takes
// nothing (a pipe nobody reads), so that the run can end as asked. True when all were written; otherwise false
// with errno (EINTR for that close).
bool write_all(int descriptor, std::string_view bytes);

// How a message says that an output was given up for that close.
inline constexpr std::string_view interrupted_reason = "interrupted while waiting for its reader";
