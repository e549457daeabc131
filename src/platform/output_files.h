#pragma once
// The files a run writes besides the application, both opened before the run starts so that a path that
// cannot be written is refused before anything happens. Each failure throws OutputFailure naming the file
// and the reason.

#include <filesystem>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

#include "platform/picture_output.h"
#include "platform/replacing_file.h"

// The trace, written as the run goes (so it can be followed, and sent to a device or a pipe): the file is
// created or emptied when opened. A write that fails throws OutputFailure out of the stream operation.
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
        [[noreturn]] void fail() const;

        std::filesystem::path m_path;
        int m_descriptor = -1;
        char m_bytes[8192];
    };

    Buffer m_buffer;
};

// The text screen as the run leaves it, 25 lines of UTF-8. A file at the name (or none) is replaced only once
// the new one is complete; a link, a device or a pipe at the name is written as it is.
class ScreenDumpFile final : public ScreenDumpOutput {
public:
    explicit ScreenDumpFile(std::filesystem::path path);
    ScreenDumpFile(ScreenDumpFile const&) = delete;
    ScreenDumpFile& operator=(ScreenDumpFile const&) = delete;
    ~ScreenDumpFile() override;

    void run_ended(Machine const& machine) override;

private:
    [[noreturn]] void fail(std::string const& reason) const;

    std::filesystem::path m_path;
    std::optional<ReplacingFile> m_replacement;
    int m_in_place = -1;
};
