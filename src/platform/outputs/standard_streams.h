#pragma once
// Standard output and standard error as the port writes them: through its one write loop, so that a signal
// gets through an output that takes nothing (a terminal on hold, a pipe nobody reads).

#include <ostream>
#include <streambuf>

// A stream over a descriptor the process was given. Once a close asked for has ended a wait on it, later
// output to it is dropped: the user asked to end, and the descriptor showed it would only hold the run up.
class DescriptorStream final : public std::ostream {
public:
    explicit DescriptorStream(int descriptor);
    DescriptorStream(DescriptorStream const&) = delete;
    DescriptorStream& operator=(DescriptorStream const&) = delete;

    int first_error() const { return m_buffer.first_error(); }  // errno of the first write that failed; 0 if none

private:
    class Buffer final : public std::streambuf {
    public:
        explicit Buffer(int descriptor) : m_descriptor(descriptor) {}
        int first_error() const { return m_first_error; }

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(char const* bytes, std::streamsize count) override;

    private:
        int m_descriptor;
        int m_first_error = 0;
        bool m_dropping = false;
    };

    Buffer m_buffer;
};

DescriptorStream& standard_output();
DescriptorStream& standard_error();

// Whether standard output refused some of what was written to it (a full device, a pipe whose reader has gone):
// then the transcript is lost, and standard error says so in one line, naming the reason.
bool standard_output_lost();
