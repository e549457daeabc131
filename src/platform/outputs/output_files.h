#pragma once
// The files a run writes besides the application, both asked for before the run starts so that a path that
// cannot be written is refused before anything happens. Each failure throws OutputFailure naming the file
// and the reason; OutputInterrupted when the user asked to close while the file kept the run waiting.

#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>

#include "platform/outputs/run_end_file.h"
#include "platform/picture_output.h"

// The trace, written as the run goes (so it can be followed, and sent to a device or a pipe): the file is
// created or emptied when opened. A write that fails throws out of the stream operation.
class TraceFile final : public std::ostream {
public:
    explicit TraceFile(std::filesystem::path path);
    TraceFile(TraceFile const&) = delete;
    TraceFile& operator=(TraceFile const&) = delete;
    ~TraceFile() override;

    // Writes what is buffered and closes the file.
    void close();

private:
    class Buffer final : public std::streambuf {
    public:
        explicit Buffer(std::filesystem::path path);
        ~Buffer() override;
        void close();

    protected:
        int_type overflow(int_type c) override;
        int sync() override;

    private:
        void write_out();
        [[noreturn]] void fail();

        std::filesystem::path m_path;
        int m_descriptor = -1;
        bool m_given_up = false;  // interrupted: what is left is dropped, it would only make the run wait again
        char m_bytes[8192];
    };

    Buffer m_buffer;
};

// The text screen as the run leaves it, 25 lines of UTF-8. The path is checked when this is made; the file is
// written only when the run ends. A file at the name (or none, or a link to a file) is replaced then, once the
// new one is complete; a device or a pipe at the name (or a link to one) is written as it is.
class ScreenDumpFile final : public ScreenDumpOutput {
public:
    explicit ScreenDumpFile(std::filesystem::path path);

    void run_ended(Machine const& machine) override;

private:
    RunEndFile m_file;
};
