#pragma once
// The terminal the program was started in, as the back-end uses it: its size, its raw keys, the frames sent to
// it without ever waiting on it, and the terminal given back as it was, whenever the run leaves it (at the
// end, on Ctrl+Z, when it is lost).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct TerminalSize {
    int columns = 80;
    int rows = 24;
    int cell_width = 0;  // in pixels, 0 when the terminal does not say
    int cell_height = 0;
};

class TerminalDevice {
public:
    virtual ~TerminalDevice() = default;

    // Raw keys, the alternate screen, no cursor; `leave` gives every one of them back as it was.
    virtual void enter() = 0;
    virtual void leave() = 0;

    virtual TerminalSize size() const = 0;
    // What the terminal answered to `query` within timeout_ns, empty if nothing: `take_answer` takes a whole
    // answer out of the bytes come so far, or gives nothing yet. Keys typed meanwhile stay for read_input.
    using AnswerTaker = std::string (*)(std::string& bytes);
    virtual std::string ask(std::string_view query, std::int64_t timeout_ns, AnswerTaker take_answer) = 0;

    // Whatever bytes have come, without waiting.
    virtual std::string read_input() = 0;

    // A frame to send: it replaces one not yet begun; one being sent is finished first, as far as the terminal
    // takes it without waiting. Busy while a frame is still on its way, and the caller keeps its picture.
    virtual bool busy() const = 0;
    virtual void send(std::string frame) = 0;

    // Returns at deadline_ns on the monotonic clock, or earlier once keys have come (wake_on_input) or a signal
    // of the terminal's (a resize, Ctrl+Z, fg) has. Sends what it can of the frame on its way meanwhile.
    virtual void wait_until(std::int64_t deadline_ns, bool wake_on_input) = 0;

    // What happened to the terminal since the last look, each told once.
    virtual bool take_resized() = 0;
    virtual bool take_stop_asked() = 0;  // Ctrl+Z, SIGTSTP
    virtual bool take_continued() = 0;   // back after a stop (fg, SIGCONT)
    virtual bool lost() const = 0;       // hung up, or a read or write failed: nothing more is sent

    // Sent as the terminal is given back, before its modes: what undoes a protocol that a frame used.
    virtual void undo_on_leave(std::string sequence) = 0;

    // Gives the terminal back, stops the process as Ctrl+Z asked, and takes the terminal again once it runs on.
    virtual void suspend() = 0;
};

// The terminal on standard input and output; throws TerminalUnavailable when they are not a terminal.
std::unique_ptr<TerminalDevice> open_terminal_device();
