/*
 * Builds one shell command line, runs it to its end with std::system, then reads back the two
 * files its outputs were redirected to.
 */
#include "support/command_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Nothing can be escaped between single quotes, so a quote in the text closes them, adds an
// escaped one and opens them again: it's becomes 'it'\''s'.
std::string shell_quoted(std::string const& text) {
    std::string quoted = "'";
    for (char const c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

CommandOutcome run_command(std::filesystem::path const& program, std::vector<std::string> const& arguments,
                           std::filesystem::path const& working_directory, std::filesystem::path const& scratch) {
    // With && a failed cd keeps the program from starting in the wrong directory.
    std::string command = "cd " + shell_quoted(working_directory.string()) + " && " + shell_quoted(program.string());
    for (std::string const& argument : arguments) command += " " + shell_quoted(argument);
    command += " >" + shell_quoted((scratch / "out").string()) + " 2>" + shell_quoted((scratch / "err").string());
    command += " </dev/null";
    int const status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(scratch / "out"), read_file(scratch / "err")};
}

std::string read_file(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
