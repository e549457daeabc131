#include "platform/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

namespace {

[[noreturn]] void fail_with_errno() { throw std::system_error(errno, std::generic_category()); }

// Six letters or digits; the exclusive create below makes a clash with another file harmless.
std::string random_suffix() {
    static std::mt19937 generator{std::random_device{}()};
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string suffix;
    for (int i = 0; i < 6; ++i) suffix += letters[pick(generator)];
    return suffix;
}

}  // namespace

ReplacingFile::ReplacingFile(std::filesystem::path name, Sync sync) : m_name(std::move(name)), m_sync(sync) {
    // The rename would not ask whether the file at the name may be written, so that is asked here.
    struct stat status {};
    if (lstat(m_name.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        faccessat(AT_FDCWD, m_name.c_str(), W_OK, AT_EACCESS) != 0) {
        fail_with_errno();
    }
    // Named after the file, cut short so that a long name still leaves room for the prefix and suffix.
    std::string const prefix = "." + m_name.filename().string().substr(0, 200) + ".";
    for (int attempt = 0; m_descriptor < 0; ++attempt) {
        m_temporary = m_name.parent_path() / (prefix + random_suffix());
        // 0666 with O_CREAT: the system takes the umask off, as for any new file.
        m_descriptor = open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_descriptor < 0 && (errno != EEXIST || attempt == 99)) fail_with_errno();
    }
}

ReplacingFile::~ReplacingFile() {
    if (m_descriptor >= 0) close(m_descriptor);
    if (!m_in_place) unlink(m_temporary.c_str());
}

void ReplacingFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t const written = ::write(m_descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            fail_with_errno();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void ReplacingFile::put_in_place() {
    if (m_sync == Sync::before_rename && fsync(m_descriptor) != 0) fail_with_errno();
    int const descriptor = m_descriptor;
    m_descriptor = -1;
    // The close is where a full disk may show itself last.
    if (close(descriptor) != 0) fail_with_errno();
    if (std::rename(m_temporary.c_str(), m_name.c_str()) != 0) fail_with_errno();
    m_in_place = true;
}
