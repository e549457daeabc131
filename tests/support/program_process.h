#pragma once
// A program started as a process of its own, as a user would start it: in a working directory, with nothing
// on its standard input and its two outputs kept in files. Either waited for (run_command) or left running
// for tests that act on it meanwhile: signals, pipes, closed descriptors, another user. Waits poll for an
// observable event and give up after a timeout. Needs nothing of the program, so that the window tests can
// use it too.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ProgramStart {
    std::filesystem::path program;  // "/bin/sh" with arguments {"-c", COMMAND} runs a shell command
    std::vector<std::string> arguments;
    std::filesystem::path working_directory;
    std::filesystem::path outputs;               // standard output and error go to the files out and err here
    std::vector<std::string> environment = {};   // NAME=VALUE, added to the test's own or in place of its own
    std::vector<int> closed_descriptors = {};    // closed in the program from its start
    std::filesystem::path standard_output = {};  // when set, a file, device or FIFO to use instead of out
    bool standard_output_reader_gone = false;    // instead of out, a pipe whose reader has already gone
    bool hangup_ignored = false;                 // SIGHUP ignored from the start, as nohup starts a program
    std::vector<int> held_signals = {};          // blocked, and each already sent, when the program starts
    std::optional<uid_t> user = std::nullopt;    // run as this user, and as the group of the same number
};

class SpawnedProgram {
public:
    // Returns once the program runs (or could not be started: then started() is false and state() says why).
    explicit SpawnedProgram(ProgramStart const& start);
    SpawnedProgram(SpawnedProgram const&) = delete;
    SpawnedProgram& operator=(SpawnedProgram const&) = delete;
    ~SpawnedProgram();  // kills a program still running

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    bool running();

    void signal(int signal_number) const;

    // The program has its own handler for this signal (from the kernel's account of the process).
    bool catches(int signal_number) const;

    // A signal sent is no longer pending: the program has taken it. Two of a kind sent before the first is
    // taken would count as one.
    bool took(int signal_number) const;

    // The program holds this file open.
    bool has_open(std::filesystem::path const& file) const;

    // The exit code once the program has ended by itself; -N if signal N killed it; nothing if it is still
    // running after the timeout.
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout);

    // "running", "ended with exit code N" or "ended by signal N (SIGNAME)", for a failure message.
    std::string state();

    std::string standard_output() const;
    std::string standard_error() const;

private:
    bool ended();
    bool status_bit(std::string const& field, int signal_number) const;

    std::filesystem::path m_outputs;
    pid_t m_pid = -1;
    std::optional<int> m_status;
    std::string m_not_started;  // why, when it could not be started
};

// How a process ended, from its wait status: "ended with exit code N" or "ended by signal N (SIGNAME)".
std::string how_it_ended(int wait_status);

// Checks the condition at each interval until it holds (true) or the timeout passes (false).
bool wait_until(std::function<bool()> const& condition, std::chrono::milliseconds timeout,
                std::chrono::milliseconds interval = std::chrono::milliseconds(1));

struct CommandOutcome {
    int exit_code = -1;  // -1 when it did not exit by itself
    std::string standard_output;
    std::string standard_error;
};

// `program` with these arguments in `working_directory`, waited for; its outputs pass through files in
// `scratch`.
CommandOutcome run_command(std::filesystem::path const& program, std::vector<std::string> const& arguments,
                           std::filesystem::path const& working_directory, std::filesystem::path const& scratch);
