#include "platform/outputs/replacing_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

#include "platform/outputs/named_temporary.h"
#include "platform/outputs/write_loop.h"

namespace {

[[noreturn]] void fail_with_errno() { throw std::system_error(errno, std::generic_category()); }

[[noreturn]] void fail_with(int error) { throw std::system_error(error, std::generic_category()); }

// Six letters or digits; the exclusive create below makes a clash with another file harmless.
std::string random_suffix() {
    static std::mt19937 generator{std::random_device{}()};
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string suffix;
    for (int i = 0; i < 6; ++i) suffix += letters[pick(generator)];
    return suffix;
}

constexpr int attempts = 100;

}  // namespace

void refuse_write_protected(std::filesystem::path const& name) {
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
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
    m_replaces_a_file = lstat(m_name.c_str(), &m_replaced) == 0 && S_ISREG(m_replaced.st_mode);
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
    // Named after the file, cut short so that a long name still leaves room for the prefix and suffix.
    std::string const prefix = "." + m_name.filename().string().substr(0, 200) + ".";
    for (int attempt = 0; m_descriptor < 0; ++attempt) {
        m_temporary = m_directory / (prefix + random_suffix());
        NamingLock const naming;
        m_descriptor = open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_descriptor >= 0) {
            remember_named_temporary(m_temporary);
        } else if (errno != EEXIST || attempt == attempts - 1) {
            m_temporary.clear();
            fail_with_errno();
        }
    }
}

void ReplacingFile::keep_mode_and_owner() {
    if (!m_replaces_a_file) return;
    // The owner first: a change of owner clears the set-user-ID bits that the mode then puts back. A user who
    // may not give the file away keeps it, and the group where it is one of theirs.
    if (fchown(m_descriptor, m_replaced.st_uid, m_replaced.st_gid) != 0) {
        [[maybe_unused]] int const group_kept = fchown(m_descriptor, static_cast<uid_t>(-1), m_replaced.st_gid);
    }
    // A file system without modes (FAT, many FUSE and network mounts) keeps none: the file is written all the
    // same, as an editor writes it there.
    if (fchmod(m_descriptor, m_replaced.st_mode & 07777) != 0 && errno != ENOSYS && errno != EOPNOTSUPP &&
        errno != EPERM) {
        fail_with_errno();
    }
}

void ReplacingFile::write(std::string_view bytes) {
    if (!write_all(m_descriptor, bytes)) fail_with_errno();
}

// The unnamed file gets a temporary name beside its own only now, complete, for the rename over the name.
void ReplacingFile::name_the_unnamed_file() {
    std::string const prefix = "." + m_name.filename().string().substr(0, 200) + ".";
    std::string const descriptor_path = "/proc/self/fd/" + std::to_string(m_descriptor);
    for (int attempt = 0;; ++attempt) {
        std::filesystem::path const temporary = m_directory / (prefix + random_suffix());
        NamingLock const naming;
        if (linkat(AT_FDCWD, descriptor_path.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            linkat(m_descriptor, "", AT_FDCWD, temporary.c_str(), AT_EMPTY_PATH) == 0) {
            m_temporary = temporary;
            remember_named_temporary(m_temporary);
            return;
        }
        if (errno != EEXIST || attempt == attempts - 1) fail_with_errno();
    }
}

void ReplacingFile::put_in_place() {
    // Only once it is written: a write clears the set-user-ID and set-group-ID bits of a file.
    keep_mode_and_owner();
    if (m_sync == Sync::before_rename && fsync(m_descriptor) != 0) fail_with_errno();
    if (m_temporary.empty()) name_the_unnamed_file();
    int const descriptor = m_descriptor;
    m_descriptor = -1;
    // The close is where a full disk may show itself last.
    if (close(descriptor) != 0) fail_with_errno();
    {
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
