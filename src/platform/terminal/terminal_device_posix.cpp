/*
 * Drives the terminal through non-blocking descriptors of its own, so that a slow terminal does
 * not stall the program. The signal handler only sets flags and writes a byte to a pipe;
 * wait_until wakes on that pipe, and the take functions then report the flags. Frames go through
 * send and pump, which write what the terminal accepts and keep the rest, while mode changes and
 * queries use write_within, which waits up to a limit. enter and leave form a pair around the
 * saved modes, and suspend runs leave, the stop and enter in that order. A failed read or write
 * sets m_lost, which is not cleared again.
 */
#include "platform/terminal/terminal_device.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "platform/terminal/terminal_backend.h"
#include "platform/terminal/terminal_options.h"

namespace {

// Set by the terminal's signals, and a byte in the pipe that wakes a wait.
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_stop_asked = 0;
volatile sig_atomic_t g_continued = 0;
// Global because a signal handler gets no object, which allows for one open terminal at a time; -1
// means there is no pipe to write to.
int g_wake_write = -1;

extern "C" void on_terminal_signal(int signal_number) {
    // The handler may run between a failed call and the test of its errno, so the value is put
    // back afterwards.
    int const saved_errno = errno;
    if (signal_number == SIGWINCH) g_resized = 1;
    if (signal_number == SIGTSTP) g_stop_asked = 1;
    if (signal_number == SIGCONT) g_continued = 1;
    char const byte = 0;
    if (g_wake_write >= 0) [[maybe_unused]]
        auto const written = write(g_wake_write, &byte, 1);
    errno = saved_errno;
}

constexpr int terminal_signals[] = {SIGWINCH, SIGTSTP, SIGCONT};

// The alternate screen, no wrapping at the right edge (a cell in the last column would scroll), no cursor.
constexpr std::string_view enter_screen = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[0m\x1b[2J";
// Whatever sequence a cut frame left open ended (CAN, then ST), colours and cursor back, the shell's screen.
constexpr std::string_view leave_screen = "\x18\x1b\\\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";

// How long giving the terminal back may wait for a terminal that does not read.
constexpr std::int64_t leave_timeout_ns = 2'000'000'000;

// The same steady clock as the back-end's now_ns, so the deadlines it passes can be compared with
// this.
std::int64_t monotonic_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// 1'500'000'000 ns becomes 1 s and 500'000'000 ns. A deadline already past is clamped to 0,
// because ppoll rejects a negative time.
timespec timespec_of(std::int64_t ns) {
    if (ns < 0) ns = 0;
    return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

// Several signals before a look merge into one report, which is enough because the caller reads
// the current state anyway.
bool take_flag(volatile sig_atomic_t& flag) {
    if (!flag) return false;
    flag = 0;
    return true;
}

int open_same_terminal(int descriptor, int flags) {
    char const* const name = ttyname(descriptor);
    if (!name) return -1;
    // A description of its own: non-blocking here leaves the shell's descriptors as they were.
    return open(name, flags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

class PosixTerminal final : public TerminalDevice {
public:
    PosixTerminal() {
        m_input = open_same_terminal(STDIN_FILENO, O_RDONLY);
        m_output = open_same_terminal(STDOUT_FILENO, O_WRONLY);
        int pipe_ends[2];
        if (m_input < 0 || m_output < 0 || pipe(pipe_ends) != 0) {
            // Taken before close_all, whose calls to close may change errno. The cleanup is done
            // here because a constructor that throws gets no destructor call.
            std::string const why = std::strerror(errno);
            close_all();
            throw TerminalUnavailable("cannot open the terminal: " + why);
        }
        m_wake_read = pipe_ends[0];
        m_wake_write = pipe_ends[1];
        for (int end : pipe_ends) {
            // Both ends must not block: the handler could otherwise hang on a full pipe, and
            // drain_wake_pipe on an empty one. A byte lost to a full pipe does not matter, as
            // those already there will wake the wait.
            fcntl(end, F_SETFL, O_NONBLOCK);
            fcntl(end, F_SETFD, FD_CLOEXEC);
        }
        g_wake_write = m_wake_write;
        catch_signals();
    }

    ~PosixTerminal() override {
        // The terminal is given back while its descriptors are open. The old signal actions return
        // before the pipe is closed, so that the handler cannot write to a closed descriptor.
        leave();
        for (int signal_number : terminal_signals)
            sigaction(signal_number, &m_signals_before[index_of(signal_number)], nullptr);
        g_wake_write = -1;
        close_all();
    }

    void enter() override {
        // enter may be called again while already entered, after a SIGCONT. Saving the modes then
        // could record the raw ones as the shell's, and leave would restore those.
        if (!m_entered) {
            if (tcgetattr(m_input, &m_modes_before) != 0) {
                m_lost = true;
                return;
            }
            m_entered = true;
        }
        termios raw = m_modes_before;
        // With these off, Ctrl+S and Ctrl+Q arrive as keys, Enter stays a carriage return distinct
        // from Ctrl+J, and bytes keep their eighth bit, which UTF-8 needs.
        raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
        raw.c_lflag |= ISIG;                // Ctrl+C and Ctrl+Z stay the signals they are at the prompt
        raw.c_cc[VQUIT] = _POSIX_VDISABLE;  // Ctrl+\ would end the process without giving the terminal back
        // With a minimum of 0, a read with no key waiting could return 0, which read_available
        // takes for a hangup.
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(m_input, TCSANOW, &raw);
        // The rest of a half-sent frame is dropped, since the screen is about to be cleared.
        m_in_flight.clear();
        m_sent = 0;
        write_within(enter_screen, leave_timeout_ns);
    }

    void leave() override {
        if (!m_entered) return;
        m_entered = false;
        std::string bytes(leave_screen);
        // CAN is one byte and ST two, hence position 3.
        bytes.insert(3, m_undo);  // after CAN and ST, before the modes
        m_in_flight.clear();
        m_sent = 0;
        write_within(bytes, leave_timeout_ns);
        // Done even if the bytes above could not all be sent, so that the shell gets its line
        // editing and echo back.
        tcsetattr(m_input, TCSANOW, &m_modes_before);
    }

    void undo_on_leave(std::string sequence) override {
        // Each sequence is kept once, however often it is registered.
        if (m_undo.find(sequence) == std::string::npos) m_undo += sequence;
    }

    TerminalSize size() const override {
        winsize window{};
        // Without a usable size the defaults of TerminalSize apply: 80x24, pixels unknown.
        if (ioctl(m_output, TIOCGWINSZ, &window) != 0 || window.ws_col == 0 || window.ws_row == 0) return {};
        TerminalSize size{window.ws_col, window.ws_row, 0, 0};
        if (window.ws_xpixel > 0 && window.ws_ypixel > 0) {
            // Whole pixels only: 1000 pixels over 120 columns give 8.
            size.cell_width = window.ws_xpixel / window.ws_col;
            size.cell_height = window.ws_ypixel / window.ws_row;
        }
        return size;
    }

    std::string ask(std::string_view query, std::int64_t timeout_ns, AnswerTaker take_answer) override {
        std::int64_t const deadline = monotonic_ns() + timeout_ns;
        if (!write_within(query, timeout_ns)) return {};
        while (!m_lost) {
            // Tried before each wait, because an answer may arrive in pieces. Whatever take_answer
            // leaves in m_unread is handed out by the next read_input.
            std::string answer = take_answer(m_unread);
            if (!answer.empty()) return answer;
            pollfd input{m_input, POLLIN, 0};
            timespec const wait = timespec_of(deadline - monotonic_ns());
            if (deadline <= monotonic_ns()) return {};
            if (ppoll(&input, 1, &wait, nullptr) > 0) m_unread += read_available();
        }
        return {};
    }

    std::string read_input() override {
        // The bytes left over from ask are older, so they come first and the keys keep their
        // order.
        std::string bytes = std::move(m_unread);
        m_unread.clear();
        return bytes + read_available();
    }

    bool busy() const override { return !m_in_flight.empty(); }

    void send(std::string frame) override {
        if (m_lost || frame.empty()) return;
        if (m_in_flight.empty()) {
            m_in_flight = std::move(frame);
            m_sent = 0;
        } else {
            // Only the frame not yet begun is replaced; cutting off the one on its way could leave
            // the terminal inside an unfinished escape sequence.
            m_next = std::move(frame);
        }
        pump();
    }

    void wait_until(std::int64_t deadline_ns, bool wake_on_input) override {
        for (;;) {
            std::int64_t const now = monotonic_ns();
            if (now >= deadline_ns) return;
            // A signal that arrives just before ppoll has already left its byte in the pipe, so
            // the call returns at once instead of sleeping through it. The output is watched only
            // while a frame is on its way, as a terminal ready to write would otherwise end every
            // wait immediately.
            pollfd fds[3] = {{m_wake_read, POLLIN, 0},
                             {m_input, static_cast<short>(wake_on_input && !m_lost ? POLLIN : 0), 0},
                             {m_output, static_cast<short>(busy() && !m_lost ? POLLOUT : 0), 0}};
            timespec const wait = timespec_of(deadline_ns - now);
            int const ready = ppoll(fds, 3, &wait, nullptr);
            if (ready < 0) {
                if (errno == EINTR) return;  // a close signal: the caller looks at once
                continue;
            }
            // Errors count as well as readiness: the write in pump then fails and marks the
            // terminal lost. After pumping, the loop goes on waiting for the same deadline.
            if (fds[2].revents != 0) pump();
            if (fds[0].revents & POLLIN) {
                drain_wake_pipe();
                return;
            }
            // A hangup is reported even when not asked for, so the caller wakes and its next read
            // finds the loss.
            if (wake_on_input && fds[1].revents != 0) return;
        }
    }

    bool take_resized() override { return take_flag(g_resized); }
    bool take_stop_asked() override { return take_flag(g_stop_asked); }
    bool take_continued() override { return take_flag(g_continued); }
    bool lost() const override { return m_lost; }

    void suspend() override {
        leave();
        struct sigaction default_action {};
        default_action.sa_handler = SIG_DFL;
        sigemptyset(&default_action.sa_mask);
        struct sigaction ours {};
        // The handler only records SIGTSTP, so the default action has to be in place for raise to
        // stop the process.
        sigaction(SIGTSTP, &default_action, &ours);
        raise(SIGTSTP);  // stopped here until fg
        sigaction(SIGTSTP, &ours, nullptr);
        // The stop has been carried out and must not be asked for again; the continue flag makes
        // the caller repaint.
        g_stop_asked = 0;
        g_continued = 1;
        // leave cleared m_entered, so this saves the modes afresh, including any the shell changed
        // during the stop.
        enter();
    }

private:
    static std::size_t index_of(int signal_number) {
        for (std::size_t i = 0; i < std::size(terminal_signals); ++i) {
            if (terminal_signals[i] == signal_number) return i;
        }
        // Not reached by the callers here, which pass only entries of terminal_signals.
        return 0;
    }

    void catch_signals() {
        struct sigaction action {};
        action.sa_handler = on_terminal_signal;
        sigemptyset(&action.sa_mask);
        // Without SA_RESTART a read or write may end with EINTR, which the loops below retry.
        action.sa_flags = 0;
        for (int signal_number : terminal_signals) {
            sigaction(signal_number, &action, &m_signals_before[index_of(signal_number)]);
        }
    }

    void close_all() {
        for (int* descriptor : {&m_input, &m_output, &m_wake_read, &m_wake_write}) {
            if (*descriptor >= 0) close(*descriptor);
            *descriptor = -1;
        }
    }

    void drain_wake_pipe() {
        char bytes[64];
        while (read(m_wake_read, bytes, sizeof bytes) > 0) {}
    }

    std::string read_available() {
        std::string bytes;
        char buffer[4096];
        while (!m_lost) {
            ssize_t const got = read(m_input, buffer, sizeof buffer);
            if (got > 0) {
                bytes.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            // The loop ends, but bytes read before the loss are still returned.
            m_lost = true;  // the end of the terminal's input (hung up), or EIO
        }
        return bytes;
    }

    // Sends what the terminal takes now of the frame on its way, then of the next.
    void pump() {
        while (!m_lost && !m_in_flight.empty()) {
            ssize_t const wrote = write(m_output, m_in_flight.data() + m_sent, m_in_flight.size() - m_sent);
            if (wrote < 0) {
                if (errno == EINTR) continue;
                if (errno != EAGAIN && errno != EWOULDBLOCK) m_lost = true;
                return;
            }
            // If 4096 bytes of a 10000-byte frame are taken, the next write offers the remaining
            // 5904 from that offset.
            m_sent += static_cast<std::size_t>(wrote);
            if (m_sent < m_in_flight.size()) continue;
            m_in_flight = std::move(m_next);
            // A moved-from string has no guaranteed contents; left uncleared, it could be sent as
            // another frame.
            m_next.clear();
            m_sent = 0;
        }
    }

    // For what must reach the terminal (its modes given back): waits for it, but not on a terminal that has
    // stopped reading for good.
    bool write_within(std::string_view bytes, std::int64_t timeout_ns) {
        std::int64_t const deadline = monotonic_ns() + timeout_ns;
        while (!bytes.empty() && !m_lost) {
            ssize_t const wrote = write(m_output, bytes.data(), bytes.size());
            if (wrote > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(wrote));
                continue;
            }
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                m_lost = true;
                break;
            }
            // Measured against the one deadline, so a terminal that takes a few bytes at a time
            // does not restart the limit whenever it has to be waited for.
            std::int64_t const left = deadline - monotonic_ns();
            if (left <= 0) break;
            pollfd output{m_output, POLLOUT, 0};
            timespec const wait = timespec_of(left);
            ppoll(&output, 1, &wait, nullptr);
        }
        return bytes.empty();
    }

    int m_input = -1;
    int m_output = -1;
    int m_wake_read = -1;
    int m_wake_write = -1;
    struct sigaction m_signals_before[std::size(terminal_signals)]{};
    // Meaningful only while m_entered is true.
    termios m_modes_before{};
    bool m_entered = false;
    bool m_lost = false;
    std::string m_unread;     // come while the terminal was asked something, not its answer
    std::string m_in_flight;  // the frame on its way, m_sent bytes of it sent
    std::size_t m_sent = 0;
    std::string m_next;  // the newest frame after it
    std::string m_undo;
};

}  // namespace

std::unique_ptr<TerminalDevice> open_terminal_device() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        // Standard input is named first, also when neither of the two is a terminal.
        throw TerminalUnavailable(std::string(isatty(STDIN_FILENO) ? "standard output" : "standard input") +
                                  " is not a terminal");
    }
    return std::make_unique<PosixTerminal>();
}

bool started_in_a_terminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }
