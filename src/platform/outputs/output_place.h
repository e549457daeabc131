#pragma once
// What the system says of a path that an output given on the command line will write: the questions asked
// before the run, and the open of a file written as the run goes.

#include <filesystem>

enum class OutputPlace {
    none,       // nothing has the name yet
    file,       // a regular file, which is replaced whole
    directory,  // never written
    device,     // a device or a pipe (or a link to one), written as it is
};

OutputPlace output_place(std::filesystem::path const& path);

// 0 when this user may write at the path as it is; otherwise the errno that says why not.
int write_refusal(std::filesystem::path const& path);

// 0 when a new file can be made in the directory; otherwise the errno that says why not (ENOTDIR for a file).
int creation_refusal(std::filesystem::path const& directory);

// 0 when the system allows a file of this name; otherwise EINVAL. POSIX allows every name a path can hold;
// Windows refuses control characters and <>:"|?* in a name, and a name that ends in a dot or a space, which it
// would write without them, under another name.
int name_refusal(std::filesystem::path const& path);

// Opens the file to write it from the start, made or emptied. A FIFO without a reader is waited for a little at
// a time, so that a close asked for ends the wait whenever it comes; EINTR then. -1 with errno on failure.
int open_for_writing(std::filesystem::path const& path);

// Closes what open_for_writing opened: 0, or -1 with errno (a network disk may say only now that a write failed).
int close_written(int descriptor);
