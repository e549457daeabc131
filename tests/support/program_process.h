#pragma once
// A program started as a process of its own, as a user would start it: in a working directory, with nothing
// on its standard input and its two outputs kept in files. Either waited for (run_command) or left running
// for tests that act on it meanwhile: signals, pipes, closed descriptors. Waits poll for an observable event
// and give up after a timeout.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ProgramStart {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    std::filesystem::path working_directory;
    std::filesystem::path outputs;             // standard output and error go to the files out and err here
    std::vector<int> closed_descriptors = {};  // closed in the program from its start
    int standard_output = -1;                  // when set, a descriptor of the test's to use instead of out
};

class SpawnedProgram {
public:
    explicit SpawnedProgram(ProgramStart const& start);
    SpawnedProgram(SpawnedProgram const&) = delete;
    SpawnedProgram& operator=(SpawnedProgram const&) = delete;
    ~SpawnedProgram();  // kills a program still running

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // The program has its own handler for this signal (from the kernel's account of the process).
    bool catches(int signal_number) const;

    // The program holds this file open.
    bool has_open(std::filesystem::path const& file) const;

    // The exit code once the program has ended by itself; -N if signal N killed it; nothing if it is still
    // running after the timeout.
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout);

    std::string standard_output() const;
    std::string standard_error() const;

private:
    bool ended();

    std::filesystem::path m_outputs;
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

// Checks the condition every millisecond until it holds (true) or the timeout passes (false).
bool wait_until(std::function<bool()> const& condition, std::chrono::milliseconds timeout);

struct CommandOutcome {
    int exit_code = -1;  // -1 when it did not exit by itself
    std::string standard_output;
    std::string standard_error;
};

// `program` with these arguments in `working_directory`, waited for; its outputs pass through files in
// `scratch`.
CommandOutcome run_command(std::filesystem::path const& program, std::vector<std::string> const& arguments,
                           std::filesystem::path const& working_directory, std::filesystem::path const& scratch);
