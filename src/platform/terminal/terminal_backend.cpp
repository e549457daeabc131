/*
 * Shows the emulated machine in a terminal and turns the bytes typed there into key events. Each
 * frame is built in draw as the difference from what the m_shown members record, so frames must
 * reach the terminal in order with none dropped. For that reason paint sets a state aside while
 * the device is busy, and take_events draws it once the device is free. When the screen's contents
 * can no longer be relied on, m_whole makes the next draw clear it and send everything. DOS output
 * is gathered during the run and written by the destructor, after the terminal has been given
 * back.
 */
#include "platform/terminal/terminal_backend.h"

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/dos_session.h"
#include "platform/interactive/interactive_backend.h"
#include "platform/machine.h"
#include "platform/outputs/screenshot.h"
#include "platform/outputs/standard_streams.h"
#include "platform/path_text.h"
#include "platform/pc.h"
#include "platform/terminal/cell_writer.h"
#include "platform/terminal/held_messages.h"
#include "platform/terminal/terminal_device.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_looks.h"
#include "platform/terminal/terminal_picture.h"
#include "platform/terminal/text_cells.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long the terminal has to answer what it can show: a terminal that does not answer at all (the Linux
// console answers; some others stay silent) delays the start by this much.
constexpr std::int64_t answer_timeout_ns = 200'000'000;

constexpr std::string_view kitty_delete_images = "\x1b_Ga=d\x1b\\";

// Sixel images end on a new line: one that reached the last row would scroll the screen.
constexpr int rows_kept_free_below_images = 1;

// A working directory that cannot be read gives an empty string instead of an exception.
std::string working_directory() {
    std::error_code error;
    std::filesystem::path const directory = std::filesystem::current_path(error);
    return error ? std::string() : path_text(directory);
}

// getenv needs a terminated string, which a string_view does not promise, hence the copy. An unset
// variable gives nullopt, one set to nothing an empty string.
std::optional<std::string> environment_variable(std::string_view name) {
    char const* const value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

// The largest 4:3 rectangle of whole cells centred in the terminal.
Placement letterbox(TerminalSize const& size, int rows_free_below) {
    // Without pixel sizes from the terminal, cells are taken as 8x16, the same fallback that
    // picture_frame uses.
    int const cell_width = size.cell_width > 0 ? size.cell_width : 8;
    int const cell_height = size.cell_height > 0 ? size.cell_height : 16;
    int const rows = std::max(1, size.rows - rows_free_below);
    int width = size.columns, height = rows;
    // Cross-multiplied to compare the shapes without fractions. With 80x24 cells of 8x16 and no
    // row kept free, 80 * 8 * 3 = 1920 exceeds 24 * 16 * 4 = 1536, so the terminal is too wide:
    // the width becomes 1536 / 24 = 64, starting at column 8.
    if (size.columns * cell_width * 3 > rows * cell_height * 4) {
        width = std::max(1, rows * cell_height * 4 / (3 * cell_width));
    } else {
        height = std::max(1, size.columns * cell_width * 3 / (4 * cell_height));
    }
    return {(size.columns - width) / 2, (rows - height) / 2, width, height};
}

// On 100x30 the 80x25 screen starts at column 10, row 2. On a smaller terminal the origin stays at
// 0 and the right and bottom are cut.
Placement centred_text(TerminalSize const& size) {
    int const width = std::min(text_columns, size.columns), height = std::min(text_rows, size.rows);
    return {std::max(0, (size.columns - text_columns) / 2), std::max(0, (size.rows - text_rows) / 2), width, height};
}

class TerminalBackend final : public InteractiveBackend {
public:
    explicit TerminalBackend(TerminalOptions const& options)
        : m_device(open_terminal_device()), m_command(options.command) {
        // Raw mode has to come before the question, or the answer would be echoed and held back
        // until a line end.
        m_device->enter();
        // A choice made in the options skips the question, and with it the wait for a silent
        // terminal.
        std::string const attributes =
            options.graphics == TerminalGraphics::automatic
                ? m_device->ask(device_attributes_query, answer_timeout_ns, take_device_attributes)
                : std::string();
        m_looks = terminal_looks(environment_variable, attributes, options.graphics);
        if (m_looks.graphics == TerminalGraphics::kitty) m_device->undo_on_leave(std::string(kitty_delete_images));
        m_size = m_device->size();
    }

    ~TerminalBackend() override {
        m_device.reset();  // the terminal given back first: what was said meanwhile goes after it
        m_messages.release();
        if (!m_dos_output.empty()) {
            DescriptorStream& out = standard_output();
            out << m_dos_output;
            if (out.first_error() != 0) {
                standard_error() << "zhqapp: cannot write to standard output: " << std::strerror(out.first_error())
                                 << '\n';
            }
        }
        if (m_cut_said) {
            standard_error() << "zhqapp: the terminal was " << m_cut_size.columns << "x" << m_cut_size.rows
                             << ", smaller than the 80x25 screen, which was cut\n";
        }
    }

    // DOS output goes to the shell's screen once the terminal is given back, where the window's goes at once.
    void write_stdout(std::string_view utf8) override { m_dos_output += utf8; }
    void file_written(std::string const&) override {}
    std::string text_before_run() override { return dos_command_line(working_directory(), m_command); }

private:
    std::int64_t now_ns() const override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    }

    void wait_until(std::int64_t deadline_ns, bool wake_on_input) override {
        // Bytes the decoder is still undecided about must be settled by its deadline, and no
        // further input may come to end the wait, so the wait ends there at the latest.
        if (auto const escape = m_keys.deadline(); escape && wake_on_input)
            deadline_ns = std::min(deadline_ns, *escape);
        m_device->wait_until(deadline_ns, wake_on_input);
    }

    // Signals are looked at first, then keys, then loss, then the frame put aside. A stop, a
    // continue or a resize is reported as display_lost, because the terminal may no longer show
    // what the m_shown members say.
    void take_events(UserEvents& events) override {
        if (m_device->take_stop_asked()) {
            m_device->suspend();
            events.display_lost();
        }
        if (m_device->take_continued()) {
            m_device->enter();  // a stop that was not ours (SIGSTOP): the shell may have set its own modes
            events.display_lost();
        }
        if (m_device->take_resized()) {
            m_size = m_device->size();
            events.display_lost();
        }
        std::int64_t const now = now_ns();
        // Newly read bytes go to the decoder first, so that they can complete a pending sequence;
        // settle then decides what has waited past its deadline.
        for (TerminalKey const& key : m_keys.take(m_device->read_input(), now)) deliver(key, events);
        for (TerminalKey const& key : m_keys.settle(now)) deliver(key, events);
        // Tested after read_input, because that read may be what discovers the loss. m_loss_told
        // keeps the close request from being repeated on later calls.
        if (m_device->lost() && !m_loss_told) {
            // A terminal that has gone (hung up, or failing its reads and writes) is a hangup.
            m_loss_told = true;
            request_close(SIGHUP);
            events.close_requested();
        }
        // The previous frame has gone out completely, so the m_shown members match the terminal
        // again and a difference can be taken from them.
        if (m_waiting && !m_device->busy()) {
            Waiting const waiting = std::move(*m_waiting);
            m_waiting.reset();
            draw(waiting.machine, waiting.blink);
        }
    }

    void deliver(TerminalKey const& key, UserEvents& events) {
        events.key_down(key.key);
        if (!key.text.empty()) events.text_typed(key.text);
    }

    void paint(Machine const& machine, TextBlink blink, bool display_lost) override {
        // Remembered in a member because this call may draw nothing: if the device is busy, the
        // later draw still repaints the whole screen.
        if (display_lost) m_whole = true;
        if (m_device->lost()) return;
        if (m_device->busy()) {
            // The terminal has not taken the last frame: this one waits in its place, and a newer one replaces it.
            m_waiting = Waiting{machine, blink};
            return;
        }
        // A state still waiting is older than this one, and drawing it afterwards would take the
        // screen back in time.
        m_waiting.reset();
        draw(machine, blink);
    }

    void draw(Machine const& machine, TextBlink blink) {
        std::string frame;
        // m_shown_mode is empty before the first draw, which therefore counts as a change of mode.
        bool const mode_changed = !m_shown_mode || *m_shown_mode != machine.mode;
        if (m_whole || mode_changed) {
            // Kitty's images stay over the text until deleted; the screen around the picture is the PC's black.
            if (m_looks.graphics == TerminalGraphics::kitty) frame += kitty_delete_images;
            // The background is set before the erase, since many terminals fill erased cells with
            // the current background colour.
            frame += "\x1b[0;" + colour_parameters(0x000000, true, m_looks.depth) + "m\x1b[2J";
            // With the records gone, cells_update gets a null grid and sends every cell, an
            // unchanged picture is sent again, and the cursor's state is repeated.
            m_shown_cells.reset();
            m_shown_picture.reset();
            m_cursor_shown.reset();
            m_whole = false;
        }
        m_shown_mode = machine.mode;
        if (machine.mode == graphics_mode) {
            frame += picture_frame(machine);
            // The graphics mode shows no cursor; the hiding sequence goes out only if the cursor
            // is not already recorded as hidden.
            frame += cursor_sequence(std::nullopt);
        } else {
            frame += text_frame(machine, blink);
        }
        // When nothing has changed the frame is empty, and send ignores it.
        m_device->send(std::move(frame));
    }

    std::string text_frame(Machine const& machine, TextBlink blink) {
        Placement const placement = centred_text(m_size);
        if ((m_size.columns < text_columns || m_size.rows < text_rows) && !m_cut_said) {
            m_cut_said = true;  // said once, on standard error once the terminal is given back
            m_cut_size = m_size;
        }
        CellGrid cells = text_screen_cells(machine, blink);
        std::string frame = cells_update(m_shown_cells ? &*m_shown_cells : nullptr, cells, placement, m_looks.depth);
        m_shown_cells = std::move(cells);
        // The high byte is the row and the low byte the column: 0x0C28 is row 12, column 40.
        int const row = machine.cursor >> 8, column = machine.cursor & 0xff;
        std::optional<std::pair<int, int>> cursor;
        // A cursor outside the visible part is hidden, whether the terminal is too small or the
        // program has moved it off the screen.
        if (row < placement.visible_height && column < placement.visible_width) {
            cursor = std::pair{placement.column + column, placement.row + row};
        }
        // Cells written move the terminal's cursor: it is put back wherever the program has it.
        if (!frame.empty()) m_cursor_shown.reset();
        return frame + cursor_sequence(cursor);
    }

    // Returns nothing when the terminal already has the cursor in this state, so an idle screen
    // causes no output.
    std::string cursor_sequence(std::optional<std::pair<int, int>> cursor) {
        if (m_cursor_shown && *m_cursor_shown == cursor) return {};
        m_cursor_shown = cursor;
        if (!cursor) return "\x1b[?25l";
        return move_to(cursor->first, cursor->second) + "\x1b[?25h";
    }

    std::string picture_frame(Machine const& machine) {
        if (m_looks.graphics == TerminalGraphics::symbols) {
            // Symbols are plain cells and end without a new line, so they may use the last row
            // too.
            Placement const placement = letterbox(m_size, 0);
            CellGrid cells = m_picture.symbols(machine, placement.visible_width, placement.visible_height,
                                               m_looks.block_symbols_only);
            std::string frame =
                cells_update(m_shown_cells ? &*m_shown_cells : nullptr, cells, placement, m_looks.depth);
            m_shown_cells = std::move(cells);
            return frame;
        }
        ShownPicture const picture{machine.picture, machine.dac};
        // Both the pixels and the DAC are compared: a palette change alone alters the colours and
        // needs a new image, while an identical picture costs no bytes.
        if (m_shown_picture && *m_shown_picture == picture) return {};
        m_shown_picture = picture;
        Placement const placement = letterbox(m_size, rows_kept_free_below_images);
        int const cell_width = m_size.cell_width > 0 ? m_size.cell_width : 8;
        int const cell_height = m_size.cell_height > 0 ? m_size.cell_height : 16;
        return move_to(placement.column, placement.row) +
               m_picture.image(machine, m_looks.graphics, placement.visible_width, placement.visible_height, cell_width,
                               cell_height);
    }

    // Either outcome is reported on standard error, and a failed save is caught here so that the
    // run goes on.
    void act_on(BackEndKey key, Machine const& shown) override {
        if (key != BackEndKey::save_screenshot) return;  // a terminal's full screen is the terminal's own
        try {
            std::filesystem::path const file = save_screenshot(shown, blink_now(), std::filesystem::current_path());
            standard_error() << "zhqapp: saved " << path_text(file) << '\n';
        } catch (OutputFailure const& error) {
            standard_error() << "zhqapp: no screenshot: " << error.what() << '\n';
        }
    }

    std::optional<Machine> screen_to_keep(Machine const& last) override {
        return screen_after_run(last, working_directory());
    }

    // Holds the machine by value, so the delayed frame shows the state as it was when paint was
    // called, even if the program has run on since.
    struct Waiting {
        Machine machine;
        TextBlink blink;
    };
    struct ShownPicture {
        std::array<std::uint8_t, picture_bytes> picture;
        Dac dac;
        bool operator==(ShownPicture const&) const = default;
    };

    // Declared before m_messages and so constructed first: if opening the terminal throws,
    // standard error has not yet been diverted.
    std::unique_ptr<TerminalDevice> m_device;
    HeldMessages m_messages;  // standard error, while it is the terminal that shows the program
    std::string m_command;
    TerminalLooks m_looks;
    TerminalSize m_size;
    TerminalKeyDecoder m_keys;
    TerminalPicture m_picture;
    std::string m_dos_output;
    std::optional<Waiting> m_waiting;
    std::optional<std::uint8_t> m_shown_mode;
    std::optional<CellGrid> m_shown_cells;
    std::optional<ShownPicture> m_shown_picture;
    // The outer optional is empty when the terminal's cursor state is unknown; the inner one is
    // empty when the cursor is known to be hidden.
    std::optional<std::optional<std::pair<int, int>>> m_cursor_shown;
    // Starts true so that the first draw clears the screen.
    bool m_whole = true;
    bool m_loss_told = false;
    bool m_cut_said = false;
    TerminalSize m_cut_size;
};

}  // namespace

std::unique_ptr<Backend> open_terminal_backend(TerminalOptions const& options) {
    return std::make_unique<TerminalBackend>(options);
}
