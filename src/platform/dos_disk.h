#pragma once
// Where the DOS program's own files go: the host's disk, which the start-up code hands the machine, or a
// stand-in in a test.

#include <optional>
#include <string>
#include <string_view>

class DosDisk {
public:
    virtual ~DosDisk() = default;
    // Creates or replaces the file of this name in the current directory, whole: nothing when it is complete
    // and on the disk, else the reason it is not, and whatever had the name stays as it was.
    virtual std::optional<std::string> write_whole_file(char const* name, std::string_view bytes) = 0;
};
