#pragma once
// A file of the port's that is written once, when the run ends however it ends: its path is checked when this
// is made, so that a wrong one is refused before anything runs, and nothing is made until the end. A file at
// the name (or none, or a link to a file) is replaced then, once the new one is complete; a device or a pipe at
// the name (or a link to one) is written as it is. Each failure throws OutputFailure naming the file and why.

#include <filesystem>
#include <string>
#include <string_view>

class RunEndFile {
public:
    // `what` names the file in messages: "the screen dump".
    RunEndFile(std::filesystem::path path, std::string what);

    void write(std::string_view bytes);  // once; a second call does nothing

    // Throws OutputFailure naming the file, with the reason it could not be written.
    [[noreturn]] void fail(std::string const& reason) const;

private:
    std::string failure_start() const;

    std::filesystem::path m_path;
    std::string m_what;
    bool m_in_place = false;
    bool m_written = false;
};
