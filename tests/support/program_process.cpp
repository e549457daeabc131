#include "support/program_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "support/files.h"

extern char** environ;

SpawnedProgram::SpawnedProgram(ProgramStart const& start) : m_outputs(start.outputs) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string const directory = start.working_directory.string();
    std::string const out = (m_outputs / "out").string(), err = (m_outputs / "err").string();
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (start.standard_output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, start.standard_output, 1);
        posix_spawn_file_actions_addclose(&actions, start.standard_output);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (int descriptor : start.closed_descriptors) posix_spawn_file_actions_addclose(&actions, descriptor);
    std::vector<std::string> arguments = start.arguments;
    arguments.insert(arguments.begin(), start.program.string());
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, arguments.front().c_str(), &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

SpawnedProgram::~SpawnedProgram() {
    if (m_pid > 0 && !m_status) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool SpawnedProgram::catches(int signal_number) const {
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (signal_number - 1)) & 1;
    }
    return false;
}

bool SpawnedProgram::has_open(std::filesystem::path const& file) const {
    std::error_code error;
    std::filesystem::path const canonical = std::filesystem::weakly_canonical(file, error);
    for (auto const& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(m_pid) + "/fd", error)) {
        if (std::filesystem::read_symlink(entry.path(), error) == canonical) return true;
    }
    return false;
}

std::optional<int> SpawnedProgram::wait_for_exit(std::chrono::milliseconds timeout) {
    wait_until([this] { return ended(); }, timeout);
    if (!m_status) return std::nullopt;
    return WIFEXITED(*m_status) ? WEXITSTATUS(*m_status) : -WTERMSIG(*m_status);
}

std::string SpawnedProgram::standard_output() const { return read_file(m_outputs / "out"); }
std::string SpawnedProgram::standard_error() const { return read_file(m_outputs / "err"); }

bool SpawnedProgram::ended() {
    int status = 0;
    if (m_pid > 0 && !m_status && waitpid(m_pid, &status, WNOHANG) == m_pid) m_status = status;
    return m_status.has_value();
}

bool wait_until(std::function<bool()> const& condition, std::chrono::milliseconds timeout) {
    auto const give_up = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

CommandOutcome run_command(std::filesystem::path const& program, std::vector<std::string> const& arguments,
                           std::filesystem::path const& working_directory, std::filesystem::path const& scratch) {
    SpawnedProgram process({program, arguments, working_directory, scratch});
    CommandOutcome outcome;
    if (!process.started()) return outcome;
    std::optional<int> code;
    while (!code) code = process.wait_for_exit(std::chrono::hours(1));
    outcome.exit_code = *code >= 0 ? *code : -1;
    outcome.standard_output = process.standard_output();
    outcome.standard_error = process.standard_error();
    return outcome;
}
