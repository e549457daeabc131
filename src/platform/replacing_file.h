#pragma once
// A file written under a temporary name beside its own, in the same directory, that takes its name only once
// it is complete. Until then whatever has the name (a file, a link to anything) stays as it was; a link is
// replaced, never written through. The new file is an ordinary one: 0666 less the umask.

#include <filesystem>
#include <string_view>

class ReplacingFile {
public:
    enum class Sync {
        none,           // a file that can be made again, such as a recorded frame
        before_rename,  // the user's own document: on the disk before it has the name, so a crash cannot leave
                        // the name on an empty file
    };

    // Creates the temporary file, empty. Throws std::system_error when the directory cannot take it, or when
    // the name is a write-protected file, as an ordinary open for writing would refuse it.
    explicit ReplacingFile(std::filesystem::path name, Sync sync = Sync::none);
    ReplacingFile(ReplacingFile const&) = delete;
    ReplacingFile& operator=(ReplacingFile const&) = delete;
    ~ReplacingFile();  // a temporary file that never took the name is removed

    // Writes all of the bytes; throws std::system_error when the disk refuses them.
    void write(std::string_view bytes);

    // Closes the file and renames it over the name; throws std::system_error if any step fails.
    void put_in_place();

    std::filesystem::path const& name() const { return m_name; }

private:
    std::filesystem::path m_name;
    std::filesystem::path m_temporary;
    Sync m_sync;
    int m_descriptor = -1;
    bool m_in_place = false;
};
