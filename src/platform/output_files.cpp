/*
 * Sends a run's trace and its final text screen to files through POSIX descriptors, and turns a
 * failed open, write or close into an OutputFailure naming the path. Trace text collects in the
 * buffer's 8192 bytes and leaves on overflow, flush or close(). The owner must call close() to
 * keep the last buffered bytes, because the destructor only releases the descriptor. The screen
 * dump is written once, by run_ended, into a replacement file or into a descriptor the constructor
 * opened.
 */
#include "platform/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

#include "platform/text_screen.h"

namespace {

// Writes all of the bytes to a descriptor; false, with errno, when it refuses them.
bool write_all(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t const written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            // A signal came before any byte was taken, so the same bytes are offered again.
            if (errno == EINTR) continue;
            return false;
        }
        // A pipe may take only part: if 5000 of 8192 bytes go, the next round offers the remaining
        // 3192.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

int open_for_writing(std::filesystem::path const& path, int flags) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
}

}  // namespace

TraceFile::TraceFile(std::filesystem::path path) : std::ostream(nullptr), m_buffer(std::move(path)) {
    // The base is built before m_buffer, hence the null buffer at first, which sets the bad bit.
    // rdbuf clears that bit, so it must come before exceptions(), which would otherwise throw at
    // once.
    rdbuf(&m_buffer);
    // The buffer's OutputFailure then comes out of the operation that wrote, instead of a quiet bad bit.
    exceptions(std::ios::badbit);
}

TraceFile::~TraceFile() = default;

void TraceFile::close() { m_buffer.close(); }

TraceFile::Buffer::Buffer(std::filesystem::path path) : m_path(std::move(path)) {
    m_descriptor = open_for_writing(m_path, O_TRUNC);
    if (m_descriptor < 0) fail();
    setp(m_bytes, m_bytes + sizeof m_bytes);
}

TraceFile::Buffer::~Buffer() {
    if (m_descriptor >= 0) ::close(m_descriptor);  // only when the run already ended with a failure
}

void TraceFile::Buffer::close() {
    if (m_descriptor < 0) return;
    write_out();
    int const descriptor = m_descriptor;
    // Given up before ::close, so that when a failed close throws, the destructor does not close
    // the same number again.
    m_descriptor = -1;
    if (::close(descriptor) != 0) fail();
}

TraceFile::Buffer::int_type TraceFile::Buffer::overflow(int_type c) {
    write_out();
    // write_out has emptied the buffer, so sputc has room and cannot come back here.
    if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

int TraceFile::Buffer::sync() {
    write_out();
    return 0;
}

void TraceFile::Buffer::write_out() {
    std::string_view const bytes(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // Emptied before the write, while `bytes` still views the same array: after a failure a later
    // flush does not send these bytes twice.
    setp(m_bytes, m_bytes + sizeof m_bytes);
    if (!write_all(m_descriptor, bytes)) fail();
}

void TraceFile::Buffer::fail() const {
    throw OutputFailure("cannot write the trace file " + m_path.string() + ": " + std::strerror(errno));
}

ScreenDumpFile::ScreenDumpFile(std::filesystem::path path) : m_path(std::move(path)) {
    struct stat status {};
    // lstat does not follow a link, so a link counts as no regular file and is written in place.
    if (lstat(m_path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) {
        try {
            m_replacement.emplace(m_path);
        } catch (std::system_error const& error) {
            fail(error.code().message());
        }
        return;
    }
    m_in_place = open_for_writing(m_path, O_TRUNC);
    if (m_in_place < 0) fail(std::strerror(errno));
}

ScreenDumpFile::~ScreenDumpFile() {
    if (m_in_place >= 0) close(m_in_place);
}

void ScreenDumpFile::run_ended(Machine const& machine) {
    if (!m_replacement && m_in_place < 0) return;  // already written: a run ends once
    std::string const dump = text_screen_dump(machine);
    if (m_replacement) {
        try {
            m_replacement->write(dump);
            m_replacement->put_in_place();
        } catch (std::system_error const& error) {
            m_replacement.reset();
            fail(error.code().message());
        }
        m_replacement.reset();
        return;
    }
    int const descriptor = m_in_place;
    m_in_place = -1;
    bool const written = write_all(descriptor, dump);
    // Saved now because close may change errno. If both fail, the write's reason is the one
    // reported.
    std::string const reason = std::strerror(errno);
    if (close(descriptor) != 0 && written) fail(std::strerror(errno));
    if (!written) fail(reason);
}

void ScreenDumpFile::fail(std::string const& reason) const {
    throw OutputFailure("cannot write the screen dump " + m_path.string() + ": " + reason);
}
