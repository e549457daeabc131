#pragma once
// The named temporary file the port has at the moment, if any: known to the signal handler, so that a signal
// that ends the process outright removes it first and leaves no copy of the user's data under a hidden name.

#include <filesystem>

void remember_named_temporary(std::filesystem::path const& path);
void forget_named_temporary();

// Removes the temporary remembered, if any, for a handler that ends the process next; on Windows, whose handler
// runs beside the program, it waits for a NamingLock to end and lets no other begin. Safe in a signal handler.
void remove_named_temporary();

// While one lives, the close signals wait: a file takes or loses its name and the handler learns of it in one
// step, so that a second signal, whenever it comes, removes what exists under a hidden name. Not nested.
class NamingLock {
public:
    NamingLock();
    ~NamingLock();
    NamingLock(NamingLock const&) = delete;
    NamingLock& operator=(NamingLock const&) = delete;
};
