/*
 * Passes stream output to descriptors 1 and 2 through write_all as it arrives. The buffer has no
 * put area, so single characters come through overflow, which hands them to xsputn, where failures
 * are recorded for standard_output_lost.
 */
#include "platform/outputs/standard_streams.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/outputs/write_loop.h"

// The base is built before m_buffer exists, so it starts with null; rdbuf then attaches the buffer
// and clears the bad state that null caused.
DescriptorStream::DescriptorStream(int descriptor) : std::ostream(nullptr), m_buffer(descriptor) { rdbuf(&m_buffer); }

DescriptorStream::Buffer::int_type DescriptorStream::Buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    char const byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize DescriptorStream::Buffer::xsputn(char const* bytes, std::streamsize count) {
    if (m_dropping) return count;
    if (write_all(m_descriptor, std::string_view(bytes, static_cast<std::size_t>(count)))) return count;
    if (errno == EINTR) {
        // Given up because the user asked to close: the run ends as asked, and standard error says so.
        m_dropping = true;
        // Standard error cannot report its own interruption.
        if (m_descriptor == 1) {
            standard_error() << "zhqapp: cannot write to standard output: " << interrupted_reason << '\n';
        }
        return count;
    }
    // Returning 0 sets the stream's badbit, so later insertions fail without reaching the
    // descriptor.
    if (m_first_error == 0) m_first_error = errno;
    return 0;
}

DescriptorStream& standard_output() {
    static DescriptorStream stream(1);
    return stream;
}

DescriptorStream& standard_error() {
    static DescriptorStream stream(2);
    return stream;
}

bool standard_output_lost() {
    DescriptorStream& out = standard_output();
    out.flush();
    // An interrupted wait leaves first_error at 0, so output dropped after it does not count as
    // lost here.
    if (out.first_error() == 0) return false;
    standard_error() << "zhqapp: cannot write to standard output: " << std::strerror(out.first_error()) << '\n';
    return true;
}
