#pragma once
// The host's disk behind the DOS program's file writes: each file replaced whole, on the disk before it has
// its name.

#include "platform/dos_disk.h"

class HostDisk final : public DosDisk {
public:
    std::optional<std::string> write_whole_file(char const* name, std::string_view bytes) override;
};

// The one host disk of the process.
HostDisk& host_disk();
