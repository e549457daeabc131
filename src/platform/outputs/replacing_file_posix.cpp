#include "platform/outputs/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "platform/outputs/named_temporary.h"
#include "platform/outputs/temporary_name.h"
#include "platform/outputs/write_loop.h"

namespace {

[[noreturn]] void fail_with_errno() { fail_with(errno); }

// The file about to be replaced keeps what it had: its mode, and its owner where the user may give it.
void keep_mode_and_owner(int descriptor, std::filesystem::path const& name) {
    struct stat replaced {};
    if (lstat(name.c_str(), &replaced) != 0 || !S_ISREG(replaced.st_mode)) return;
    // The owner first: a change of owner clears the set-user-ID bits that the mode then puts back. A user who
    // may not give the file away keeps it, and the group where it is one of theirs.
    if (fchown(descriptor, replaced.st_uid, replaced.st_gid) != 0) {
        [[maybe_unused]] int const group_kept = fchown(descriptor, static_cast<uid_t>(-1), replaced.st_gid);
    }
    // A file system without modes (FAT, many FUSE and network mounts) keeps none: the file is written all the
    // same, as an editor writes it there.
    if (fchmod(descriptor, replaced.st_mode & 07777) != 0 && errno != ENOSYS && errno != EOPNOTSUPP && errno != EPERM) {
        fail_with_errno();
    }
}

// Gives the unnamed file this name, if nothing has it: false with errno (EEXIST when something does) if not.
bool link_unnamed_file(int descriptor, std::filesystem::path const& name) {
    std::string const descriptor_path = "/proc/self/fd/" + std::to_string(descriptor);
    return linkat(AT_FDCWD, descriptor_path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
           linkat(descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

// Where nothing has the name, the complete unnamed file takes it in one step, and no other name ever: true,
// and the descriptor closed (-1). A close that fails (where a full network disk shows itself last) takes the
// name back. False, the descriptor open, where something has the name.
bool link_to_a_free_name(int& descriptor, std::filesystem::path const& name) {
    NamingLock const naming;
    if (!link_unnamed_file(descriptor, name)) {
        if (errno != EEXIST) fail_with_errno();
        return false;
    }
    int const linked = descriptor;
    descriptor = -1;
    if (close(linked) != 0) {
        int const error = errno;
        unlink(name.c_str());
        fail_with(error);
    }
    return true;
}

// The complete unnamed file under a hidden name beside `name`, known to the signal handler, for the rename over
// what has the name.
std::filesystem::path link_beside(int descriptor, std::filesystem::path const& name) {
    for (int attempt = 0;; ++attempt) {
        std::filesystem::path const temporary = temporary_name_beside(name);
        NamingLock const naming;
        if (link_unnamed_file(descriptor, temporary)) {
            remember_named_temporary(temporary);
            return temporary;
        }
        if (errno != EEXIST || attempt == temporary_name_attempts - 1) fail_with_errno();
    }
}

}  // namespace

void refuse_write_protected(std::filesystem::path const& name, WrittenAs written) {
    struct stat status {};
    int const found = written == WrittenAs::in_place ? stat(name.c_str(), &status) : lstat(name.c_str(), &status);
    if (found != 0 || !S_ISREG(status.st_mode)) return;
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) fail_with(EACCES);
    // An open for writing that changes nothing asks the system itself, under every build, whether this user
    // may write the file.
    int const descriptor = open(name.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // Gone meanwhile (another instance replacing it, on a disk whose rename is not one step): nothing to protect.
    if (descriptor < 0 && errno == ENOENT) return;
    if (descriptor < 0) fail_with_errno();
    close(descriptor);
}

ReplacingFile::ReplacingFile(std::filesystem::path name, Sync sync)
    : m_name(std::move(name)), m_directory(m_name.parent_path().empty() ? "." : m_name.parent_path()), m_sync(sync) {
    refuse_write_protected(m_name);
#if defined(O_TMPFILE)
    // 0666 with a new file: the system takes the umask off, as for any new file.
    m_descriptor = open(m_directory.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
#endif
    if (m_descriptor < 0) create_named_temporary();
}

ReplacingFile::~ReplacingFile() {
    if (m_descriptor >= 0) close(m_descriptor);
    if (!m_in_place && !m_temporary.empty()) {
        NamingLock const naming;
        unlink(m_temporary.c_str());
        forget_named_temporary();
    }
}

void ReplacingFile::create_named_temporary() {
    for (int attempt = 0; m_descriptor < 0; ++attempt) {
        m_temporary = temporary_name_beside(m_name);
        NamingLock const naming;
        m_descriptor = open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_descriptor >= 0) {
            remember_named_temporary(m_temporary);
        } else if (errno != EEXIST || attempt == temporary_name_attempts - 1) {
            m_temporary.clear();
            fail_with_errno();
        }
    }
}

void ReplacingFile::write(std::string_view bytes) {
    if (!write_all(m_descriptor, bytes)) fail_with_errno();
}

void ReplacingFile::put_in_place() {
    // Only once it is written: a write clears the set-user-ID and set-group-ID bits of a file.
    keep_mode_and_owner(m_descriptor, m_name);
    if (m_sync == Sync::before_rename && fsync(m_descriptor) != 0) fail_with_errno();
    if (m_temporary.empty()) {
        m_in_place = link_to_a_free_name(m_descriptor, m_name);
        if (!m_in_place) m_temporary = link_beside(m_descriptor, m_name);
    }
    if (!m_in_place) {
        int const descriptor = m_descriptor;
        m_descriptor = -1;
        // The close is where a full disk may show itself last.
        if (close(descriptor) != 0) fail_with_errno();
        NamingLock const naming;
        if (std::rename(m_temporary.c_str(), m_name.c_str()) != 0) fail_with_errno();
        m_in_place = true;
        forget_named_temporary();
    }
    if (m_sync == Sync::before_rename) {
        // The new name on the disk too; a file system that cannot sync a directory has nothing to sync.
        int const directory = open(m_directory.c_str(), O_RDONLY | O_CLOEXEC);
        if (directory >= 0) {
            [[maybe_unused]] int const synced = fsync(directory);
            close(directory);
        }
    }
}
