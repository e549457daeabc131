#pragma once
// One run of the program in a real window on an X server of its own, typed at with xdotool and looked at with
// import, and what the tests read from the window's pictures: where the 4:3 picture lies, the intro's
// palettes, the text screen's cells.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/display/notice.h"
#include "support/files.h"
#include "support/text_lines.h"
#include "x_session.h"

using namespace std::chrono_literals;

// Where the 320x200 picture lies in a window: the largest 4:3 rectangle, centred.
struct Layout {
    int x, y, width, height;

    // The window pixel at the middle of picture pixel (x, y).
    int window_x(int picture_x) const { return x + (2 * picture_x + 1) * width / 640; }
    int window_y(int picture_y) const { return y + (2 * picture_y + 1) * height / 400; }
};

constexpr Layout filling_960_by_720 = {0, 0, 960, 720};
constexpr Layout in_1200_by_600 = {200, 0, 800, 600};  // bars of 200 on either side

struct PictureRect {
    int left, top, right, bottom;  // inclusive, in picture pixels
};

// The intro's three plasma panels, one pixel in from their edges, and the form's text rows.
constexpr PictureRect plasma_panels[] = {{8, 19, 85, 90}, {226, 19, 303, 90}, {77, 125, 234, 196}};
constexpr PictureRect nick_prompt = {0, 36, 127, 49};                // "Enter your nick:", text row 2
constexpr PictureRect last_qualifications_row = {0, 148, 319, 161};  // text row 10
constexpr PictureRect closing_line = {0, 176, 311, 189};             // text row 12

inline bool is_black(Screenshot::Colour c) { return c.red == 0 && c.green == 0 && c.blue == 0; }
inline bool is_dark(Screenshot::Colour c) { return c.red + c.green + c.blue < 40; }

inline int widen(int component) { return (component * 255 + 31) / 63; }

// Whether the colour is, give or take rounding in the scaling, one of the 128 colours of a palette ramp.
inline bool on_ramp(Screenshot::Colour c, int red_divisor, int green_divisor, int blue_divisor) {
    for (int i = 0; i < 128; ++i) {
        if (std::abs(c.red - widen(i / red_divisor)) <= 6 && std::abs(c.green - widen(i / green_divisor)) <= 6 &&
            std::abs(c.blue - widen(i / blue_divisor)) <= 6) {
            return true;
        }
    }
    return false;
}
inline bool is_cool(Screenshot::Colour c) { return !is_dark(c) && on_ramp(c, 4, 8, 2); }  // violet-blue (i/4, i/8, i/2)
inline bool is_warm(Screenshot::Colour c) { return !is_dark(c) && on_ramp(c, 2, 4, 8); }  // orange (i/2, i/4, i/8)

struct Count {
    int samples = 0, matching = 0;
};

inline Count count_pixels(Screenshot const& shot, Layout const& layout, PictureRect const& rect,
                          bool (*test)(Screenshot::Colour)) {
    Count count;
    for (int y = rect.top; y <= rect.bottom; ++y) {
        for (int x = rect.left; x <= rect.right; ++x) {
            ++count.samples;
            if (test(shot.at(layout.window_x(x), layout.window_y(y)))) ++count.matching;
        }
    }
    return count;
}

inline bool shows_plasma(Screenshot const& shot, Layout const& layout) {
    if (shot.width != layout.x * 2 + layout.width || shot.height != layout.y * 2 + layout.height) return false;
    for (PictureRect const& panel : plasma_panels) {
        Count const cool = count_pixels(shot, layout, panel, is_cool);
        if (cool.matching * 5 < cool.samples) return false;  // dark bands cross the panels now and then
    }
    return true;
}

inline bool shows_warm_text(Screenshot const& shot, PictureRect const& rect,
                            Layout const& layout = filling_960_by_720) {
    return count_pixels(shot, layout, rect, is_warm).matching >= 100;
}

// The window's own notice: bright white on the text mode's blue, colours the form's warm palette never shows.
inline bool is_notice_box(Screenshot::Colour c) { return c.red == 0 && c.green == 0 && c.blue == 170; }
inline bool is_notice_text(Screenshot::Colour c) { return c.red == 255 && c.green == 255 && c.blue == 255; }

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive; right < 0 when there is none
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

inline Box box_of(Screenshot const& shot, bool (*test)(Screenshot::Colour)) {
    Box box;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (!test(shot.at(x, y))) continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
        }
    }
    return box;
}

// Whether the window shows exactly this notice, as the window lays it out over its 960x720 picture.
inline bool shows_notice(Screenshot const& shot, std::string const& utf8) {
    Notice const notice = lay_out_notice(utf8_to_cp437(utf8), {0, 0, 960, 720});
    for (int y = 0; y < notice.area.height; ++y) {
        for (int x = 0; x < notice.area.width; ++x) {
            Screenshot::Colour const c = shot.at(notice.area.x + x, notice.area.y + y);
            std::uint32_t const expected = notice.pixels[static_cast<std::size_t>(y) * notice.area.width + x];
            if (static_cast<std::uint32_t>(c.red << 16 | c.green << 8 | c.blue) != (expected & 0xFFFFFF)) return false;
        }
    }
    return true;
}

// The 80x25 text screen as the window shows it, filling the window: per row, '#' for a cell that shows
// something and ' ' for a dark one, dark cells at the end of a row left out. A cell's 9x16 dots are sampled at
// their middles; the glyphs' light grey is far brighter than what scaling spreads from a neighbouring cell.
inline std::vector<std::string> text_cells_shown(Screenshot const& shot) {
    auto const lit = [&](int row, int column) {
        for (int line = 0; line < 16; ++line) {
            for (int dot = 0; dot < 9; ++dot) {
                Screenshot::Colour const c = shot.at((2 * (9 * column + dot) + 1) * shot.width / 1440,
                                                     (2 * (16 * row + line) + 1) * shot.height / 800);
                if (std::max({c.red, c.green, c.blue}) > 80) return true;
            }
        }
        return false;
    };
    std::vector<std::string> rows;
    for (int row = 0; row < 25; ++row) {
        std::string cells;
        for (int column = 0; column < 80; ++column) cells += lit(row, column) ? '#' : ' ';
        cells.erase(cells.find_last_not_of(' ') + 1);
        rows.push_back(cells);
    }
    return rows;
}

// The cells of UTF-8 text lines as text_cells_shown gives them: one per character, '#' unless it is a space.
inline std::vector<std::string> cells_of(std::vector<std::string> const& lines) {
    std::vector<std::string> rows;
    for (std::string const& line : lines) {
        std::string cells;
        for (char const c : line) {
            if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;  // the rest of a UTF-8 character
            cells += c == ' ' ? ' ' : '#';
        }
        cells.erase(cells.find_last_not_of(' ') + 1);
        rows.push_back(cells);
    }
    rows.resize(25);
    return rows;
}

inline std::vector<std::string> lines_starting(std::string const& text, std::string const& start) {
    std::vector<std::string> found;
    for (std::string const& line : lines_of(text)) {
        if (line.starts_with(start)) found.push_back(line);
    }
    return found;
}

// Where each run's working directory is made: a name of a known length, on every machine.
constexpr char const* short_temporary_root = "/tmp";

// One run of the program in a window of its own, with a trace to see what it read and a dump of its last
// text screen, in a working directory of its own.
class InAWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto const missing = missing_x_tool()) {
            GTEST_SKIP() << "the window tests need Xvfb, xdotool and ImageMagick's import (" << *missing
                         << " is missing); scripts/setup.sh installs them";
        }
        if (window_manager() == WindowManager::openbox && !shell_succeeds("command -v openbox >/dev/null 2>&1")) {
            GTEST_SKIP() << "this test needs the openbox window manager; scripts/setup.sh installs it";
        }
        // Short, so that the prompt and the command fit on one row of the text screen, as the rows the tests read
        // expect: under /tmp itself, whatever TMPDIR names, which may be long.
        static int runs = 0;
        m_directory = std::filesystem::path(short_temporary_root) /
                      ("zhqw-" + std::to_string(getpid()) + "-" + std::to_string(++runs) + directory_suffix());
        std::filesystem::remove_all(m_directory);
        std::filesystem::create_directories(m_directory);
        m_x = std::make_unique<XSession>(window_manager(), m_directory, screen_size());
        if (!keyboard_layout().empty()) {
            ASSERT_TRUE(shell_succeeds("setxkbmap " + keyboard_layout())) << "setxkbmap cannot set the layout";
        }
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<std::string> arguments;
        if (traced()) arguments = {"--trace", "trace.txt", "--screen-dump", "screen.txt"};
        for (std::string const& argument : extra_arguments()) arguments.push_back(argument);
        if (started_from_home()) {
            if (char const* home = std::getenv("HOME")) m_home_before = home;
            setenv("HOME", m_directory.c_str(), 1);
        }
        ProgramStart start = program_in_window(arguments, m_directory);
        prepare(start);
        if (IsSkipped() || HasFatalFailure()) return;
        m_program = std::make_unique<SpawnedProgram>(start);
        constexpr auto window_timeout = 30s;
        auto const window = find_window(window_timeout);
        ASSERT_TRUE(window) << "no window appeared in " << window_timeout.count() << " s\n"
                            << program_report(*m_program) << m_x->report();
        m_window = *window;
        // Every look at the picture assumes the size the window opens at: a wrong one fails here, saying so. The
        // window may take a moment to come to it, where it is made smaller to fit with its frame.
        wait_until([&] { return window_size(m_window) == opening_size(); }, 5s, x_poll_interval);
        WindowSize const size = window_size(m_window);
        ASSERT_EQ(size, opening_size()) << "the window opened at " << size.width << "x" << size.height << " on a "
                                        << screen_size() << " screen, not at " << opening_size().width << "x"
                                        << opening_size().height << "\n"
                                        << program_report(*m_program);
        ASSERT_TRUE(xdotool("windowfocus --sync " + m_window));
    }

    virtual std::vector<std::string> extra_arguments() const { return {}; }
    virtual bool traced() const { return true; }  // with --trace trace.txt --screen-dump screen.txt
    virtual void prepare(ProgramStart&) {}        // just before the program starts
    virtual std::string directory_suffix() const { return {}; }
    virtual WindowManager window_manager() const { return WindowManager::none; }
    virtual std::string keyboard_layout() const { return {}; }       // the X server's own when empty
    virtual bool started_from_home() const { return false; }         // the working directory is the user's HOME
    virtual std::string screen_size() const { return "1280x1024"; }  // the X screen's, in pixels
    virtual WindowSize opening_size() const { return {960, 720}; }

    void TearDown() override {
        m_program.reset();
        if (!m_directory.empty()) {
            std::error_code ignored;  // a test may have taken the right to write away
            std::filesystem::permissions(m_directory, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
        if (m_home_before) setenv("HOME", m_home_before->c_str(), 1);
        m_x.reset();
        if (m_directory.empty()) return;
        if (HasFailure()) {
            std::cerr << "the run's files are kept in " << m_directory.string() << '\n';
        } else {
            std::filesystem::remove_all(m_directory);
        }
    }

    std::filesystem::path trace_file() const { return m_directory / "trace.txt"; }

    static bool xdotool(std::string const& arguments) { return shell_succeeds("xdotool " + arguments); }
    static bool type(std::string const& text) { return shell_succeeds("xdotool type --delay 30 '" + text + "'"); }
    static bool press(std::string const& keys) { return xdotool("key --delay 30 " + keys); }

    void wait_for_intro() {
        ASSERT_TRUE(wait_for_screen(
            m_window, [](Screenshot const& s) { return shows_plasma(s, filling_960_by_720); }, 40s))
            << "the intro's plasma never showed";
    }

    // Ends the intro and waits until the form asks for the nick.
    void go_to_form() {
        wait_for_intro();
        ASSERT_TRUE(press("space"));
        ASSERT_TRUE(wait_for_screen(
            m_window, [](Screenshot const& s) { return shows_warm_text(s, nick_prompt); }, 30s))
            << "the form never asked for the nick";
    }

    // From the nick to the closing line, which then waits for a key.
    void answer_the_form() {
        answer_every_question();
        ASSERT_TRUE(wait_for_screen(
            m_window, [](Screenshot const& s) { return shows_warm_text(s, closing_line); }, 30s))
            << "the closing line never came";
    }

    // Every answer up to the last Enter, after which the file is written.
    void answer_every_question() {
        ASSERT_TRUE(type("tester") && press("Return"));
        ASSERT_TRUE(type("a") && press("Return") && type("b") && press("Return"));
        ASSERT_TRUE(type("Real Name") && press("Return") && type("me@example.org") && press("Return"));
        ASSERT_TRUE(type("27") && press("Return") && type("m") && press("Return"));
        ASSERT_TRUE(type("a") && press("Return") && type("n") && press("Return"));
        // The screen melts before the last question; keys typed meanwhile would wait in the 15-key buffer.
        ASSERT_TRUE(wait_for_screen(
            m_window, [](Screenshot const& s) { return shows_warm_text(s, last_qualifications_row); }, 30s))
            << "the last question never came";
        ASSERT_TRUE(type("I like plasma") && press("Return"));
    }

    // The prompt the window shows under the program's text once it has ended.
    std::string prompt() const { return m_directory.string() + ">"; }

    // Waits for the window to show the text screen's cells as expected, with the cursor blinking just after
    // the text on its row: once off, once on. Only the first `rows_seen` rows, where a notice covers the rest.
    void expect_text_screen_with_blinking_cursor(std::vector<std::string> expected, int cursor_row,
                                                 std::size_t rows_seen = 25) {
        expected.resize(rows_seen);
        std::vector<std::string> with_cursor = expected;
        with_cursor[cursor_row] += '#';
        auto const shown = [&](Screenshot const& s) {
            std::vector<std::string> rows = text_cells_shown(s);
            rows.resize(rows_seen);
            return rows;
        };
        for (std::vector<std::string> const* rows : {&std::as_const(expected), &std::as_const(with_cursor)}) {
            ASSERT_TRUE(wait_for_screen(
                m_window, [&](Screenshot const& s) { return shown(s) == *rows; }, 10s))
                << "expected (cursor " << (rows == &expected ? "off" : "on") << "):\n"
                << joined(*rows) << "shown:\n"
                << joined(shown(capture_window(m_window)));
        }
    }

    // Waits for the prompt on this row of the text screen, once the program has ended.
    void wait_for_prompt(int row) {
        std::string const cells = cells_of({prompt()})[0];
        ASSERT_TRUE(wait_for_screen(
            m_window, [&](Screenshot const& s) { return text_cells_shown(s)[row].starts_with(cells); }, 60s))
            << "no prompt on row " << row << "; shown:\n"
            << joined(text_cells_shown(capture_window(m_window)));
    }

    // The prompt under the program's last text, until a key.
    void leave_the_last_screen(int prompt_row) {
        wait_for_prompt(prompt_row);
        ASSERT_TRUE(press("q"));
    }

    static std::string joined(std::vector<std::string> const& rows) {
        std::string text;
        for (std::string const& row : rows) text += "|" + row + "\n";
        return text;
    }

    int exit_code() {
        auto const code = m_program->wait_for_exit(60s);
        EXPECT_TRUE(code && *code >= 0) << "the program did not end by itself: " << m_program->state();
        return code.value_or(-1);
    }

    bool application_written() const {
        for (auto const& entry : std::filesystem::directory_iterator(m_directory)) {
            if (entry.path().extension() == ".app") return true;
        }
        return false;
    }

    std::filesystem::path m_directory;
    std::optional<std::string> m_home_before;
    std::unique_ptr<XSession> m_x;
    std::unique_ptr<SpawnedProgram> m_program;
    std::string m_window;
};

inline std::vector<std::string> key_lines_for(std::string const& typed) {
    std::vector<std::string> lines;
    for (char const c : typed) lines.push_back("key " + std::to_string(static_cast<unsigned char>(c)));
    return lines;
}
