/*
 * Starts a program with fork and exec, keeps its outputs in files and follows it until it ends.
 * The constructor prepares strings, pointers and pipes, the forked child carries out the plan step
 * by step, and a close-on-exec pipe tells the parent whether the exec was reached. From then on
 * the stored wait status is the shared state: ended() reaps the process and fills it in, and
 * signalling, waiting and the destructor depend on it. Questions about signals and open files are
 * answered from /proc, so they need Linux and a process not yet reaped.
 */
#include "support/program_process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <thread>

#include "support/files.h"

extern char** environ;

namespace {

// The test's environment with these NAME=VALUE variables added, each in place of one of the same name.
std::vector<std::string> environment_with(std::vector<std::string> const& added) {
    // The name keeps its '=': "HOME=/a" gives "HOME=". Without any '=', npos + 1 wraps to 0 and
    // the name is empty.
    auto const name_of = [](std::string_view variable) { return variable.substr(0, variable.find('=') + 1); };
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        std::string_view const own = *variable;
        auto const same_name = [&](std::string const& variable) { return name_of(variable) == name_of(own); };
        if (std::none_of(added.begin(), added.end(), same_name)) {
            variables.emplace_back(own);
        }
    }
    variables.insert(variables.end(), added.begin(), added.end());
    return variables;
}

std::vector<char*> pointers_to(std::vector<std::string>& words) {
    // These point into the strings of `words`, which must outlive them unchanged; execve takes the
    // nullptr as the end.
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

// What the child could not do before its exec, sent back through a pipe that the exec closes.
struct StartFailure {
    int step;
    int error;
};
// Indexed by StartFailure::step, so the order must match the numbers given to fail_start. It is
// not the order of running: the signals are held (7) before the user changes (5).
constexpr char const* start_steps[] = {"change to the working directory",
                                       "open its standard input",
                                       "open its standard output",
                                       "open its standard error",
                                       "ignore SIGHUP",
                                       "become the user",
                                       "execute the program",
                                       "hold the signals"};

// Between fork and exec only async-signal-safe calls: everything else is made ready before the fork.
[[noreturn]] void fail_start(int report, int step) {
    // errno is copied before write can change it.
    StartFailure const failure{step, errno};
    [[maybe_unused]] ssize_t const written = write(report, &failure, sizeof failure);
    // The child is a copy of the test process: exit would run its static destructors, and
    // ScratchRoot's would delete the test's directories.
    _exit(127);
}

// The descriptor becomes `target`, kept open across the exec.
void move_to(int descriptor, int target) {
    if (descriptor == target) {
        // dup2 onto itself changes nothing and would leave close-on-exec set. This comes up when
        // the test runs with that standard descriptor closed, so that open returns its number.
        fcntl(target, F_SETFD, 0);
        return;
    }
    dup2(descriptor, target);
    close(descriptor);
}

// Holds borrowed pointers only: their targets are the constructor's locals and its argument, which
// must stay in place until the fork.
struct ChildPlan {
    char const* directory;
    char const* output;  // nullptr when output_pipe is used
    int output_pipe;
    char const* error;
    std::vector<int> const* closed;
    bool hangup_ignored;
    std::vector<int> const* held_signals;
    std::optional<uid_t> user;
    char* const* argv;
    char* const* envp;
};

[[noreturn]] void become_program(ChildPlan const& plan, int report) {
    if (chdir(plan.directory) != 0) fail_start(report, 0);
    int const in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (in < 0) fail_start(report, 1);
    move_to(in, 0);
    // Opened after chdir, so a relative path counts from the working directory. A FIFO blocks here
    // until it has a reader, and the constructor waits with it.
    int const out = plan.output ? open(plan.output, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : plan.output_pipe;
    if (out < 0) fail_start(report, 2);
    move_to(out, 1);
    int const error = open(plan.error, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (error < 0) fail_start(report, 3);
    move_to(error, 2);
    // Closed only now, because open takes the lowest free number: with 0 closed earlier, the next
    // open would land on it.
    for (int descriptor : *plan.closed) close(descriptor);
    if (plan.hangup_ignored) {
        struct sigaction ignore {};
        // An ignored signal stays ignored across the exec, whereas a handler would be reset to the
        // default.
        ignore.sa_handler = SIG_IGN;
        if (sigaction(SIGHUP, &ignore, nullptr) != 0) fail_start(report, 4);
    }
    // Pending across the exec, in the order sent, as when they come while the program holds them.
    sigset_t held;
    sigemptyset(&held);
    for (int signal_number : *plan.held_signals) sigaddset(&held, signal_number);
    // Blocking comes before sending, or a signal would act on this child before it became the
    // program. Both the mask and the pending signals outlast the exec.
    if (sigprocmask(SIG_BLOCK, &held, nullptr) != 0) fail_start(report, 7);
    for (int signal_number : *plan.held_signals) {
        if (kill(getpid(), signal_number) != 0) fail_start(report, 7);
    }
    // The user changes last, since giving up root also gives up the right to change groups. The
    // output files are open by now, so the new user needs no access to their directory.
    if (plan.user && (setgroups(0, nullptr) != 0 || setgid(*plan.user) != 0 || setuid(*plan.user) != 0)) {
        fail_start(report, 5);
    }
    execve(plan.argv[0], plan.argv, plan.envp);
    fail_start(report, 6);
}

}  // namespace

SpawnedProgram::SpawnedProgram(ProgramStart const& start) : m_outputs(start.outputs) {
    std::string const directory = start.working_directory.string();
    std::string const out = (start.standard_output.empty() ? m_outputs / "out" : start.standard_output).string();
    std::string const err = (m_outputs / "err").string();
    std::vector<std::string> arguments = start.arguments;
    arguments.insert(arguments.begin(), start.program.string());
    std::vector<char*> const argv = pointers_to(arguments);
    std::vector<std::string> environment = environment_with(start.environment);
    std::vector<char*> const envp = pointers_to(environment);

    int output_pipe[2] = {-1, -1};
    int report[2] = {-1, -1};
    if ((start.standard_output_reader_gone && pipe2(output_pipe, O_CLOEXEC) != 0) || pipe2(report, O_CLOEXEC) != 0) {
        m_not_started = std::string("no pipe: ") + std::strerror(errno);
        return;
    }
    // Closed before the fork, so neither process holds a reading end and the program's first write
    // already finds the pipe broken.
    if (output_pipe[0] >= 0) close(output_pipe[0]);
    ChildPlan const plan{directory.c_str(),
                         output_pipe[1] >= 0 ? nullptr : out.c_str(),
                         output_pipe[1],
                         err.c_str(),
                         &start.closed_descriptors,
                         start.hangup_ignored,
                         &start.held_signals,
                         start.user,
                         argv.data(),
                         envp.data()};

    m_pid = fork();
    if (m_pid == 0) become_program(plan, report[1]);
    int const fork_error = errno;
    // The parent's copy must go, or the read below would never see the end of the pipe after a
    // successful exec.
    close(report[1]);
    if (output_pipe[1] >= 0) close(output_pipe[1]);
    if (m_pid < 0) {
        m_not_started = std::string("cannot fork: ") + std::strerror(fork_error);
    } else {
        // Nothing comes through once the exec has closed the pipe: the program runs.
        StartFailure failure{};
        ssize_t got = 0;
        while ((got = read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {}
        // A record this small is written to a pipe in one piece, so it arrives whole or not at
        // all. The failed child is reaped here, and m_pid goes back to -1 so that started() is
        // false.
        if (got == static_cast<ssize_t>(sizeof failure)) {
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
            m_not_started = std::string("cannot ") + start_steps[failure.step] + ": " + std::strerror(failure.error);
        }
    }
    close(report[0]);
}

SpawnedProgram::~SpawnedProgram() {
    // Once reaped, the number may belong to another process, so only an unreaped one is killed.
    if (m_pid > 0 && !m_status) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool SpawnedProgram::running() { return started() && !ended(); }

void SpawnedProgram::signal(int signal_number) const {
    if (m_pid > 0 && !m_status) kill(m_pid, signal_number);
}

bool SpawnedProgram::catches(int signal_number) const { return status_bit("SigCgt:", signal_number); }

bool SpawnedProgram::took(int signal_number) const {
    // SigPnd lists signals pending for the thread, ShdPnd those for the whole process, where kill
    // puts them.
    return !status_bit("SigPnd:", signal_number) && !status_bit("ShdPnd:", signal_number);
}

bool SpawnedProgram::has_open(std::filesystem::path const& file) const {
    std::error_code error;
    // The links under /proc hold resolved paths, so the file's own symlinks and dots are resolved
    // before comparing.
    std::filesystem::path const canonical = std::filesystem::weakly_canonical(file, error);
    for (auto const& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(m_pid) + "/fd", error)) {
        if (std::filesystem::read_symlink(entry.path(), error) == canonical) return true;
    }
    return false;
}

std::optional<int> SpawnedProgram::wait_for_exit(std::chrono::milliseconds timeout) {
    wait_until([this] { return ended(); }, timeout);
    if (!m_status) return std::nullopt;
    // Exit codes run from 0 to 255, which leaves the negative numbers for signals: SIGKILL (9)
    // gives -9.
    return WIFEXITED(*m_status) ? WEXITSTATUS(*m_status) : -WTERMSIG(*m_status);
}

std::string SpawnedProgram::state() {
    if (!started()) return "not started (" + m_not_started + ")";
    if (!ended()) return "running";
    return how_it_ended(*m_status);
}

// When the start named another output or used the broken pipe, it created no file here, and
// read_file gives an empty string for a missing one.
std::string SpawnedProgram::standard_output() const { return read_file(m_outputs / "out"); }
std::string SpawnedProgram::standard_error() const { return read_file(m_outputs / "err"); }

bool SpawnedProgram::ended() {
    int status = 0;
    // WNOHANG makes waitpid return 0 while the program runs. A process can be reaped only once, so
    // its status is kept for later calls.
    if (m_pid > 0 && !m_status && waitpid(m_pid, &status, WNOHANG) == m_pid) m_status = status;
    return m_status.has_value();
}

bool SpawnedProgram::status_bit(std::string const& field, int signal_number) const {
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field)) {
            // The field is a hexadecimal mask with signal N at bit N - 1: SIGTERM (15) is bit 14,
            // so 4000 means that signal alone.
            return (std::stoull(line.substr(field.size()), nullptr, 16) >> (signal_number - 1)) & 1;
        }
    }
    return false;
}

std::string how_it_ended(int wait_status) {
    if (WIFEXITED(wait_status)) return "ended with exit code " + std::to_string(WEXITSTATUS(wait_status));
    if (WIFSIGNALED(wait_status)) {
        int const signal_number = WTERMSIG(wait_status);
        // Gives the name without its SIG, or null for a number it does not know: 15 reads "ended
        // by signal 15 (SIGTERM)".
        char const* name = sigabbrev_np(signal_number);
        return "ended by signal " + std::to_string(signal_number) + (name ? std::string(" (SIG") + name + ")" : "");
    }
    return "ended";
}

bool wait_until(std::function<bool()> const& condition, std::chrono::milliseconds timeout,
                std::chrono::milliseconds interval) {
    auto const give_up = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the clock, so it is tried at least once even with a zero
    // timeout, and once more after the last sleep.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(interval);
    }
    return true;
}

CommandOutcome run_command(std::filesystem::path const& program, std::vector<std::string> const& arguments,
                           std::filesystem::path const& working_directory, std::filesystem::path const& scratch) {
    SpawnedProgram process({program, arguments, working_directory, scratch});
    CommandOutcome outcome;
    if (!process.started()) return outcome;
    // There is no overall limit: each hour without an exit starts another wait.
    std::optional<int> code;
    while (!code) code = process.wait_for_exit(std::chrono::hours(1));
    // A death by signal, negative here, becomes -1, the same code as a program that could not be
    // started.
    outcome.exit_code = *code >= 0 ? *code : -1;
    outcome.standard_output = process.standard_output();
    outcome.standard_error = process.standard_error();
    return outcome;
}
