#include "platform/outputs/output_files.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

#include "platform/machine.h"
#include "platform/outputs/output_checks.h"
#include "platform/outputs/output_place.h"
#include "platform/outputs/replacing_file.h"
#include "platform/outputs/write_loop.h"
#include "platform/path_text.h"
#include "platform/text_screen.h"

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
        refuse_write_protected(m_path, WrittenAs::in_place);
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
    if (m_descriptor >= 0) close_written(m_descriptor);  // only when the run already ended with a failure
}

void TraceFile::Buffer::close() {
    if (m_descriptor < 0) return;
    write_out();
    int const descriptor = m_descriptor;
    m_descriptor = -1;
    if (close_written(descriptor) != 0) fail();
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

ScreenDumpFile::ScreenDumpFile(std::filesystem::path path) : m_file(std::move(path), "the screen dump") {}

void ScreenDumpFile::run_ended(Machine const& machine) { m_file.write(text_screen_dump(machine)); }
