#pragma once
// A file that takes its name only once it is complete. Until then, whatever has the name (a file, a link to
// anything) stays as it was; a link is replaced, never written through. How each system keeps the new file
// out of sight, and what it keeps of the file it replaces:
// - POSIX: where the file system allows, the new file has no name at all while it is written (O_TMPFILE). With
//   nothing at the name it is then linked straight to it, so a crash at any moment leaves nothing behind; over a
//   file it is linked under a temporary name beside it (temporary_name.h) and renamed over the file at once, so
//   only a crash between those two calls leaves that temporary, complete, beside the file as it was. Where the
//   file system makes no unnamed files, the file is written under the temporary name from the start. A file it
//   replaces keeps its permission bits, and its owner and group where the user may set them; a new file is an
//   ordinary one: 0666 less the umask.
// - Windows: the new file is written under the temporary name from the start, hidden and marked to go when its
//   handle closes, so that a process ended outright leaves nothing in Explorer. With nothing at the name it then
//   takes the name as a second one (a hard link; where the file system has none, its bytes are copied into a
//   kept temporary); over a file the mark is cleared just before it is renamed over the file by its handle. It
//   keeps nothing of the file it replaces: it has the folder's inherited permissions and ordinary attributes,
//   as any file made there.

#include <filesystem>
#include <string_view>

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

    std::filesystem::path m_name;
    std::filesystem::path m_directory;
    std::filesystem::path m_temporary;  // empty while the file has no name
    Sync m_sync;
    int m_descriptor = -1;
    bool m_in_place = false;
    bool m_replaces_a_file = false;  // Windows: something has the name, which the new file will replace
};

// How an output reaches a file at its name: replaced whole (a link at the name is itself replaced, and its
// target kept), or written in place, through a link to the file it names.
enum class WrittenAs { replaced, in_place };

// One rule for every file the port writes: a regular file it would change that the user may not write, or
// that has no write bit at all (read-only, as DOS marks a file; for root too), is refused, whether it is named
// directly or through a link that is written through. Throws std::system_error.
void refuse_write_protected(std::filesystem::path const& name, WrittenAs written = WrittenAs::replaced);
