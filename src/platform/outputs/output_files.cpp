#include "platform/outputs/output_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

#include "platform/machine.h"
#include "platform/outputs/output_place.h"
#include "platform/outputs/replacing_file.h"
#include "platform/outputs/write_loop.h"
#include "platform/path_text.h"
#include "platform/text_screen.h"

namespace {

// A write loop that gave up because the user asked to close (EINTR) ends the output as interrupted, which
// lets the run end as asked; any other error is a failure of the output.
[[noreturn]] void fail_output(std::string const& start, int error) {
    if (error == EINTR) throw OutputInterrupted(start + std::string(interrupted_reason));
    throw OutputFailure(start + std::strerror(error));
}

// The longest name a directory entry may have on the file systems the port meets. A longer one is refused
// here, with the system's own reason, so that no layer below can cut it short and write another file.
constexpr std::size_t longest_entry_name = 255;

bool has_too_long_a_name(std::filesystem::path const& path) {
    for (auto const& part : path) {
        if (part.native().size() > longest_entry_name) return true;
    }
    return false;
}

}  // namespace

TraceFile::TraceFile(std::filesystem::path path) : std::ostream(nullptr), m_buffer(std::move(path)) {
    rdbuf(&m_buffer);
    // The buffer's OutputFailure then comes out of the operation that wrote, instead of a quiet bad bit.
    exceptions(std::ios::badbit);
}

TraceFile::~TraceFile() = default;

void TraceFile::close() { m_buffer.close(); }

TraceFile::Buffer::Buffer(std::filesystem::path path) : m_path(std::move(path)) {
    // The one rule for a file the user names: a write-protected one is refused, for root too.
    try {
        refuse_write_protected(m_path);
    } catch (std::system_error const& error) {
        errno = error.code().value();
        fail();
    }
    if (has_too_long_a_name(m_path)) {
        errno = ENAMETOOLONG;
        fail();
    }
    m_descriptor = open_for_writing(m_path);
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
    m_descriptor = -1;
    if (::close(descriptor) != 0) fail();
}

TraceFile::Buffer::int_type TraceFile::Buffer::overflow(int_type c) {
    write_out();
    if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

int TraceFile::Buffer::sync() {
    write_out();
    return 0;
}

void TraceFile::Buffer::write_out() {
    std::string_view const bytes(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(m_bytes, m_bytes + sizeof m_bytes);
    if (m_given_up) return;
    if (!write_all(m_descriptor, bytes)) fail();
}

void TraceFile::Buffer::fail() {
    int const error = errno;
    m_given_up = error == EINTR;
    fail_output("cannot write the trace file " + printable_path(m_path) + ": ", error);
}

ScreenDumpFile::ScreenDumpFile(std::filesystem::path path) : m_path(std::move(path)) {
    if (m_path.empty()) fail(std::strerror(ENOENT));
    if (has_too_long_a_name(m_path)) fail(std::strerror(ENAMETOOLONG));
    if (int const refusal = name_refusal(m_path)) fail(std::strerror(refusal));
    OutputPlace const place = output_place(m_path);
    if (place == OutputPlace::directory) fail(std::strerror(EISDIR));
    m_in_place = place == OutputPlace::device;
    if (m_in_place) {
        if (int const refusal = write_refusal(m_path)) fail(std::strerror(refusal));
        return;
    }
    // Nothing is made yet: a crash during the run leaves nothing behind. Only whether it could be.
    std::filesystem::path const directory = m_path.parent_path().empty() ? "." : m_path.parent_path();
    if (int const refusal = creation_refusal(directory)) fail(std::strerror(refusal));
    try {
        refuse_write_protected(m_path);
    } catch (std::system_error const& error) {
        fail(error.code().message());
    }
}

void ScreenDumpFile::run_ended(Machine const& machine) {
    if (m_written) return;  // a run ends once
    m_written = true;
    std::string const dump = text_screen_dump(machine);
    if (!m_in_place) {
        try {
            ReplacingFile replacement(m_path, ReplacingFile::Sync::before_rename);
            replacement.write(dump);
            replacement.put_in_place();
        } catch (std::system_error const& error) {
            fail(error.code().message());
        }
        return;
    }
    int const descriptor = open_for_writing(m_path);
    if (descriptor < 0) fail_output(failure_start(), errno);
    bool const written = write_all(descriptor, dump);
    int const write_error = errno;
    if (close(descriptor) != 0 && written) fail_output(failure_start(), errno);
    if (!written) fail_output(failure_start(), write_error);
}

std::string ScreenDumpFile::failure_start() const {
    return "cannot write the screen dump " + printable_path(m_path) + ": ";
}

void ScreenDumpFile::fail(std::string const& reason) const { throw OutputFailure(failure_start() + reason); }
