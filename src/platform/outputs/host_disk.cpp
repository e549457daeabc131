/*
 * Replaces a file whole through ReplacingFile; the caller gets nullopt on success or the system's
 * message on a system_error, which goes no further.
 */
#include "platform/outputs/host_disk.h"

#include <system_error>

#include "platform/outputs/replacing_file.h"

std::optional<std::string> HostDisk::write_whole_file(char const* name, std::string_view bytes) {
    try {
        ReplacingFile file(name, ReplacingFile::Sync::before_rename);
        file.write(bytes);
        file.put_in_place();
        return std::nullopt;
    } catch (std::system_error const& error) {
        return error.code().message();
    }
}

HostDisk& host_disk() {
    static HostDisk disk;
    return disk;
}
