#pragma once
// A file that takes its name only once it is complete. Where the file system allows, it has no name at all
// until then (O_TMPFILE), so that even a crash leaves nothing behind; elsewhere it is written under a
// temporary name beside its own. Until it takes the name, whatever has the name (a file, a link to anything)
// stays as it was; a link is replaced, never written through. A file it replaces keeps its permission bits,
// and its owner and group where the user may set them; a new one is an ordinary file: 0666 less the umask.

#include <filesystem>
#include <string_view>
#include <sys/stat.h>

class ReplacingFile {
public:
    enum class Sync {
        none,           // a file that can be made again, such as a recorded frame
        before_rename,  // the user's own document: on the disk before it has the name, so a crash cannot leave
                        // the name on an empty file
    };

    // Creates the new file, empty. Throws std::system_error when the directory cannot take it, or when the
    // name is a write-protected file (see refuse_write_protected).
    explicit ReplacingFile(std::filesystem::path name, Sync sync = Sync::none);
    ReplacingFile(ReplacingFile const&) = delete;
    ReplacingFile& operator=(ReplacingFile const&) = delete;
    ~ReplacingFile();  // a new file that never took the name is removed

    // Writes all of the bytes; throws std::system_error when the disk refuses them.
    void write(std::string_view bytes);

    // Closes the file and gives it the name; throws std::system_error if any step fails.
    void put_in_place();

    std::filesystem::path const& name() const { return m_name; }

private:
    void create_named_temporary();
    void name_the_unnamed_file();
    void keep_mode_and_owner();

    std::filesystem::path m_name;
    std::filesystem::path m_directory;
    std::filesystem::path m_temporary;  // empty while the file has no name
    Sync m_sync;
    int m_descriptor = -1;
    bool m_in_place = false;
    bool m_replaces_a_file = false;
    struct stat m_replaced {};
};

// One rule for every file the port replaces: a regular file at the name that the user may not write, or that
// has no write bit at all (read-only, as DOS marks a file; for root too), is refused. Throws std::system_error.
void refuse_write_protected(std::filesystem::path const& name);
