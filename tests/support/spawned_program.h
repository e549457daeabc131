#pragma once
// The zhqapp binary running in the background, for tests that act on it while it runs: signals, pipes,
// closed descriptors. Waits poll for an observable event and give up after a timeout.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/run_headless.h"

extern char** environ;

// Checks the condition every millisecond until it holds (true) or the timeout passes (false).
inline bool wait_until(std::function<bool()> const& condition, std::chrono::milliseconds timeout) {
    auto const give_up = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class SpawnedProgram {
public:
    // Standard output and error go to files in a scratch directory; the descriptors listed are closed in the
    // program from its start.
    SpawnedProgram(std::vector<std::string> arguments, std::filesystem::path const& working_directory,
                   std::vector<int> const& closed_descriptors = {})
        : m_outputs(scratch_directory("spawned-program-outputs")) {
        arguments.insert(arguments.begin(), ZHQAPP_BINARY);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        std::string const out = (m_outputs / "out").string(), err = (m_outputs / "err").string();
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (int descriptor : closed_descriptors) posix_spawn_file_actions_addclose(&actions, descriptor);
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::filesystem::path const previous = std::filesystem::current_path();
        std::filesystem::current_path(working_directory);
        if (posix_spawn(&m_pid, ZHQAPP_BINARY, &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        std::filesystem::current_path(previous);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnedProgram(SpawnedProgram const&) = delete;
    SpawnedProgram& operator=(SpawnedProgram const&) = delete;

    ~SpawnedProgram() {
        if (m_pid > 0 && !m_status) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // The program has its own handler for this signal (from the kernel's account of the process).
    bool catches(int signal_number) const {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (signal_number - 1)) & 1;
        }
        return false;
    }

    // The program holds this file open.
    bool has_open(std::filesystem::path const& file) const {
        std::error_code error;
        std::filesystem::path const canonical = std::filesystem::weakly_canonical(file, error);
        for (auto const& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(m_pid) + "/fd", error)) {
            if (std::filesystem::read_symlink(entry.path(), error) == canonical) return true;
        }
        return false;
    }

    // The exit code once the program has ended by itself; -N if signal N killed it; nothing if it is still
    // running after the timeout.
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout) {
        wait_until([this] { return ended(); }, timeout);
        if (!m_status) return std::nullopt;
        return WIFEXITED(*m_status) ? WEXITSTATUS(*m_status) : -WTERMSIG(*m_status);
    }

    std::string standard_output() const { return read_file(m_outputs / "out"); }
    std::string standard_error() const { return read_file(m_outputs / "err"); }

private:
    bool ended() {
        int status = 0;
        if (!m_status && waitpid(m_pid, &status, WNOHANG) == m_pid) m_status = status;
        return m_status.has_value();
    }

    std::filesystem::path m_outputs;
    pid_t m_pid = -1;
    std::optional<int> m_status;
};
