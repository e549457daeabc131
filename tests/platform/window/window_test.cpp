// The program in a real window on an X server of its own: typed at with xdotool, looked at with import.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <utility>

#include "platform/display/font_8x16.h"
#include "support/files.h"
#include "support/png_reader.h"
#include "support/text_lines.h"
#include "x_session.h"

namespace {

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
constexpr PictureRect nick_prompt = {0, 36, 127, 49};             // "Enter your nick:", text row 2
constexpr PictureRect last_qualifications_row = {0, 148, 319, 161};  // text row 10
constexpr PictureRect closing_line = {0, 176, 311, 189};          // text row 12

bool is_black(Screenshot::Colour c) { return c.red == 0 && c.green == 0 && c.blue == 0; }
bool is_dark(Screenshot::Colour c) { return c.red + c.green + c.blue < 40; }

int widen(int component) { return (component * 255 + 31) / 63; }

// Whether the colour is, give or take rounding in the scaling, one of the 128 colours of a palette ramp.
bool on_ramp(Screenshot::Colour c, int red_divisor, int green_divisor, int blue_divisor) {
    for (int i = 0; i < 128; ++i) {
        if (std::abs(c.red - widen(i / red_divisor)) <= 6 && std::abs(c.green - widen(i / green_divisor)) <= 6 &&
            std::abs(c.blue - widen(i / blue_divisor)) <= 6) {
            return true;
        }
    }
    return false;
}
bool is_cool(Screenshot::Colour c) { return !is_dark(c) && on_ramp(c, 4, 8, 2); }  // violet-blue (i/4, i/8, i/2)
bool is_warm(Screenshot::Colour c) { return !is_dark(c) && on_ramp(c, 2, 4, 8); }  // orange (i/2, i/4, i/8)

struct Count {
    int samples = 0, matching = 0;
};

Count count_pixels(Screenshot const& shot, Layout const& layout, PictureRect const& rect,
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

bool shows_plasma(Screenshot const& shot, Layout const& layout) {
    if (shot.width != layout.x * 2 + layout.width || shot.height != layout.y * 2 + layout.height) return false;
    for (PictureRect const& panel : plasma_panels) {
        Count const cool = count_pixels(shot, layout, panel, is_cool);
        if (cool.matching * 5 < cool.samples) return false;  // dark bands cross the panels now and then
    }
    return true;
}

bool shows_warm_text(Screenshot const& shot, PictureRect const& rect) {
    return count_pixels(shot, filling_960_by_720, rect, is_warm).matching >= 100;
}

// The 80x25 text screen as the window shows it, filling the window: per row, '#' for a cell that shows
// something and ' ' for a dark one, dark cells at the end of a row left out. A cell's 9x16 dots are sampled at
// their middles; the glyphs' light grey is far brighter than what scaling spreads from a neighbouring cell.
std::vector<std::string> text_cells_shown(Screenshot const& shot) {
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
std::vector<std::string> cells_of(std::vector<std::string> const& lines) {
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

std::vector<std::string> lines_starting(std::string const& text, std::string const& start) {
    std::vector<std::string> found;
    for (std::string const& line : lines_of(text)) {
        if (line.starts_with(start)) found.push_back(line);
    }
    return found;
}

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
        // Short, so that the prompt and the command fit on one line of the text screen.
        static int runs = 0;
        m_directory = std::filesystem::temp_directory_path() /
                      ("zhqw-" + std::to_string(getpid()) + "-" + std::to_string(++runs) + directory_suffix());
        std::filesystem::remove_all(m_directory);
        std::filesystem::create_directories(m_directory);
        m_x = std::make_unique<XSession>(window_manager(), m_directory);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<std::string> arguments = {"--trace", "trace.txt", "--screen-dump", "screen.txt"};
        for (std::string const& argument : extra_arguments()) arguments.push_back(argument);
        m_program = std::make_unique<SpawnedProgram>(program_in_window(arguments, m_directory));
        constexpr auto window_timeout = 30s;
        auto const window = find_window(window_timeout);
        ASSERT_TRUE(window) << "no window appeared in " << window_timeout.count() << " s\n"
                            << program_report(*m_program) << m_x->report();
        m_window = *window;
        ASSERT_TRUE(xdotool("windowfocus --sync " + m_window));
    }

    virtual std::vector<std::string> extra_arguments() const { return {}; }
    virtual std::string directory_suffix() const { return {}; }
    virtual WindowManager window_manager() const { return WindowManager::none; }

    void TearDown() override {
        m_program.reset();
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
        ASSERT_TRUE(wait_for_screen(m_window, [](Screenshot const& s) { return shows_plasma(s, filling_960_by_720); },
                                    40s))
            << "the intro's plasma never showed";
    }

    // Ends the intro and waits until the form asks for the nick.
    void go_to_form() {
        wait_for_intro();
        ASSERT_TRUE(press("space"));
        ASSERT_TRUE(wait_for_screen(m_window, [](Screenshot const& s) { return shows_warm_text(s, nick_prompt); }, 30s))
            << "the form never asked for the nick";
    }

    // From the nick to the closing line, which then waits for a key.
    void answer_the_form() {
        answer_every_question();
        ASSERT_TRUE(
            wait_for_screen(m_window, [](Screenshot const& s) { return shows_warm_text(s, closing_line); }, 30s))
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
    // the text on its row: once off, once on.
    void expect_text_screen_with_blinking_cursor(std::vector<std::string> const& expected, int cursor_row) {
        std::vector<std::string> with_cursor = expected;
        with_cursor[cursor_row] += '#';
        for (std::vector<std::string> const* rows : {&expected, &std::as_const(with_cursor)}) {
            ASSERT_TRUE(wait_for_screen(m_window, [&](Screenshot const& s) { return text_cells_shown(s) == *rows; },
                                        10s))
                << "expected (cursor " << (rows == &expected ? "off" : "on") << "):\n"
                << joined(*rows) << "shown:\n" << joined(text_cells_shown(capture_window(m_window)));
        }
    }

    // Waits for the prompt on this row of the text screen, once the program has ended.
    void wait_for_prompt(int row) {
        std::string const cells = cells_of({prompt()})[0];
        ASSERT_TRUE(wait_for_screen(
            m_window, [&](Screenshot const& s) { return text_cells_shown(s)[row].starts_with(cells); }, 60s))
            << "no prompt on row " << row << "; shown:\n" << joined(text_cells_shown(capture_window(m_window)));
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
    std::unique_ptr<XSession> m_x;
    std::unique_ptr<SpawnedProgram> m_program;
    std::string m_window;
};

std::vector<std::string> key_lines_for(std::string const& typed) {
    std::vector<std::string> lines;
    for (char const c : typed) lines.push_back("key " + std::to_string(static_cast<unsigned char>(c)));
    return lines;
}

TEST_F(InAWindow, TypesAWholeApplication) {
    go_to_form();
    ASSERT_TRUE(press("F12"));  // a screenshot, which the program never sees
    answer_the_form();
    ASSERT_TRUE(type("x"));
    leave_the_last_screen(8);
    EXPECT_EQ(exit_code(), 0);

    std::string const application = read_file(m_directory / "zhq96-AB.app");
    for (char const* line : {" NiCK: tester\r\n", " NaME: Real Name\r\n", "EMaiL: me@example.org\r\n",
                             "  aGE: 27\r\n", "  SeX: M\r\n", "  JoB: Courier\r\n", "Experience? N\r\n",
                             "Qualifications:\r\n     I like plasma\r\n"}) {
        EXPECT_NE(application.find(line), std::string::npos) << line << "in:\n" << application;
    }
    EXPECT_TRUE(m_program->standard_output().ends_with("DCC your application to an op on #zhq!\r\n"));

    // Each key arrived exactly once and in order; F12 did not reach the program.
    std::vector<std::string> const expected = key_lines_for(
        " tester\ra\rb\rReal Name\rme@example.org\r27\rm\ra\rn\rI like plasma\rx");
    EXPECT_EQ(lines_starting(read_file(trace_file()), "key "), expected);

    std::string const screenshot = read_file(m_directory / "zhqapp-0001.png");
    ASSERT_GE(screenshot.size(), 26u) << "F12 saved no picture";
    auto const byte = [&](int i) { return static_cast<unsigned char>(screenshot[i]); };
    EXPECT_EQ(screenshot.substr(1, 3), "PNG");
    EXPECT_EQ(byte(18) << 8 | byte(19), 320);  // the IHDR width and height, big-endian
    EXPECT_EQ(byte(22) << 8 | byte(23), 200);
    EXPECT_EQ(byte(25), 3);  // an indexed picture
}

TEST_F(InAWindow, ShowsTheIntroAt4By3InTheCoolPalette) {
    wait_for_intro();
    for (Layout const& layout : {filling_960_by_720, in_1200_by_600}) {
        SCOPED_TRACE(std::to_string(layout.width) + "x" + std::to_string(layout.height) + " picture");
        if (layout.x != 0) {
            ASSERT_TRUE(xdotool("windowmove --sync " + m_window + " 0 0 windowsize --sync " + m_window + " 1200 600"));
            ASSERT_TRUE(wait_for_screen(m_window, [&](Screenshot const& s) { return shows_plasma(s, layout); }, 20s));
        }
        Screenshot const shot = capture_window(m_window);
        ASSERT_TRUE(shows_plasma(shot, layout));
        // Nothing but black outside the 4:3 picture.
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                if (x >= layout.x && x < layout.x + layout.width && y >= layout.y && y < layout.y + layout.height) {
                    continue;
                }
                ASSERT_TRUE(is_black(shot.at(x, y))) << x << ", " << y;
            }
        }
        // The picture's empty borders, where it is placed and scaled right, are black too.
        for (PictureRect const& border : {PictureRect{0, 0, 5, 199}, PictureRect{306, 0, 319, 199},
                                          PictureRect{0, 0, 319, 5}, PictureRect{0, 198, 319, 199}}) {
            Count const black = count_pixels(shot, layout, border, is_black);
            EXPECT_EQ(black.matching, black.samples);
        }
        // The panels show the cool ramp, and many of its 64 colours, not a few.
        std::set<int> blues;
        for (PictureRect const& panel : plasma_panels) {
            Count const lit = count_pixels(shot, layout, panel, [](Screenshot::Colour c) { return !is_dark(c); });
            Count const cool = count_pixels(shot, layout, panel, is_cool);
            EXPECT_GE(cool.matching, lit.matching * 98 / 100);
            for (int y = panel.top; y <= panel.bottom; ++y) {
                for (int x = panel.left; x <= panel.right; ++x) {
                    Screenshot::Colour const c = shot.at(layout.window_x(x), layout.window_y(y));
                    if (is_cool(c)) blues.insert((c.blue + 2) / 4);  // the ramp's blues are 4 apart
                }
            }
        }
        EXPECT_GE(blues.size(), 24u);
    }
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
}

enum class CloseBy { window, sigterm, sigint };

void PrintTo(CloseBy by, std::ostream* out) {
    *out << (by == CloseBy::window ? "the close button" : by == CloseBy::sigterm ? "SIGTERM" : "SIGINT");
}

class ClosingDuringTheForm : public InAWindow, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(ClosingDuringTheForm, CancelsTheApplication) {
    go_to_form();
    ASSERT_TRUE(type("half a nick"));
    switch (GetParam()) {
    case CloseBy::window: close_window(m_window); break;
    case CloseBy::sigterm: kill(m_program->pid(), SIGTERM); break;
    case CloseBy::sigint: kill(m_program->pid(), SIGINT); break;
    }
    // A signal's run ends as an interrupted one, with 128 + its number; the close button's with 0.
    int const expected_code = GetParam() == CloseBy::sigterm ? 143 : GetParam() == CloseBy::sigint ? 130 : 0;
    EXPECT_EQ(exit_code(), expected_code);
    EXPECT_FALSE(application_written());
    EXPECT_TRUE(m_program->standard_output().ends_with("\nWhat, no app??\r\n")) << m_program->standard_output();
}

INSTANTIATE_TEST_SUITE_P(By, ClosingDuringTheForm,
                         ::testing::Values(CloseBy::window, CloseBy::sigterm, CloseBy::sigint),
                         [](auto const& info) {
                             switch (info.param) {
                             case CloseBy::window: return std::string("TheCloseButton");
                             case CloseBy::sigterm: return std::string("Sigterm");
                             case CloseBy::sigint: return std::string("Sigint");
                             }
                             return std::string();
                         });

TEST_F(InAWindow, ClosingAfterTheFileIsWrittenFinishesAtOnce) {
    go_to_form();
    answer_the_form();
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
    EXPECT_TRUE(std::filesystem::exists(m_directory / "zhq96-AB.app"));
    EXPECT_TRUE(m_program->standard_output().ends_with("\nDCC your application to an op on #zhq!\r\n"));
    // Back in text mode the grey comes back in one step, not in the 42 of the fade.
    std::string const trace = read_file(trace_file());
    std::string const after_text_mode = trace.substr(trace.rfind("mode 3\n"));
    EXPECT_EQ(lines_starting(after_text_mode, "dac 7 "), (std::vector<std::string>{"dac 7 0 0 0", "dac 7 42 42 42"}));
}

enum class RunEnd { finished, cancelled, refused };
enum class LeaveBy { key, close_button, sigterm };

struct LastScreenCase {
    std::string name;
    RunEnd end;
    int prompt_row;    // the program's last text ends on the row above, or two above after a line break
    LeaveBy leave_by;
    int exit_code;     // the program's
};

void PrintTo(LastScreenCase const& c, std::ostream* out) { *out << c.name; }

class TheLastScreen : public InAWindow, public ::testing::WithParamInterface<LastScreenCase> {};

// However the program ends by itself, the window keeps its last text screen, the prompt under it, until the
// user is done with it; the screen dump is the program's own last screen, without the prompt.
TEST_P(TheLastScreen, StaysWithThePromptUnderItUntilTheUserIsDone) {
    LastScreenCase const& c = GetParam();
    go_to_form();
    EXPECT_EQ(window_title(m_window), "ZHQ Application");
    std::string const application = (m_directory / "zhq96-AB.app").string();
    switch (c.end) {
    case RunEnd::finished:
        answer_the_form();
        EXPECT_EQ(window_title(m_window), "ZHQ Application \u2014 " + application);
        ASSERT_TRUE(type("x"));
        break;
    case RunEnd::cancelled: ASSERT_TRUE(press("Escape")); break;
    case RunEnd::refused:
        std::filesystem::create_directory(application);
        answer_every_question();
        break;
    }
    wait_for_prompt(c.prompt_row);

    // Written before the window began to hold the screen.
    std::vector<std::string> const dump = lines_of(read_file(m_directory / "screen.txt"));
    ASSERT_EQ(dump.size(), 25u);
    std::vector<std::string> const after_dump(dump.begin() + c.prompt_row - 1, dump.end());
    EXPECT_EQ(after_dump, std::vector<std::string>(26 - c.prompt_row)) << "the dump has more than the program wrote";
    switch (c.end) {
    case RunEnd::finished:
        // The prompt and the command the session showed before the program ran, given back with the screen.
        EXPECT_EQ(dump[0], prompt() + "zhqapp --trace trace.txt --screen-dump screen.txt");
        EXPECT_NE(dump[2].find("zElVO"), std::string::npos) << dump[2];
        EXPECT_EQ(dump[6], "DCC your application to an op on #zhq!");
        break;
    case RunEnd::cancelled: EXPECT_EQ(dump[1], "What, no app??"); break;
    case RunEnd::refused:
        EXPECT_EQ(dump[1], "App could not be created!");
        EXPECT_EQ(dump[2], "Check HD space and write-protect tabs.");
        break;
    }

    std::vector<std::string> shown = dump;
    shown[c.prompt_row] = prompt();
    expect_text_screen_with_blinking_cursor(cells_of(shown), c.prompt_row);
    ASSERT_TRUE(m_program->running()) << "the program ended without a key";
    EXPECT_TRUE(window_title(m_window).ends_with(" \u2014 press a key to close")) << window_title(m_window);

    switch (c.leave_by) {
    case LeaveBy::key: ASSERT_TRUE(press("q")); break;
    case LeaveBy::close_button: close_window(m_window); break;
    case LeaveBy::sigterm: kill(m_program->pid(), SIGTERM); break;
    }
    if (c.leave_by == LeaveBy::sigterm) {
        EXPECT_TRUE(wait_until([&] { return !m_program->running(); }, 10s)) << "a signal did not end it";
    } else {
        EXPECT_EQ(exit_code(), c.exit_code);
    }
    EXPECT_TRUE(read_file(trace_file()).ends_with("exit " + std::to_string(c.exit_code) + "\n"));
}

INSTANTIATE_TEST_SUITE_P(
    After, TheLastScreen,
    ::testing::Values(LastScreenCase{"TheApplicationUntilAKey", RunEnd::finished, 8, LeaveBy::key, 0},
                      LastScreenCase{"EscUntilTheCloseButton", RunEnd::cancelled, 3, LeaveBy::close_button, 0},
                      LastScreenCase{"EscUntilASignal", RunEnd::cancelled, 3, LeaveBy::sigterm, 0},
                      LastScreenCase{"AFileThatCannotBeWrittenUntilAKey", RunEnd::refused, 4, LeaveBy::key, 1}),
    [](auto const& info) { return info.param.name; });

// A working directory named with letters beyond ASCII, as a user's home directory may be.
class InAnAccentedDirectory : public InAWindow {
    std::string directory_suffix() const override { return "-jos\u00E9-\u00C7\u00BD"; }
};

// The brightest component of each of the cell's 9x16 dots, sampled at their middles in a window that the
// text screen fills.
std::array<std::array<int, 9>, 16> dots_shown(Screenshot const& shot, int row, int column) {
    std::array<std::array<int, 9>, 16> dots{};
    for (int line = 0; line < 16; ++line) {
        for (int dot = 0; dot < 9; ++dot) {
            Screenshot::Colour const c = shot.at((2 * (9 * column + dot) + 1) * shot.width / 1440,
                                                 (2 * (16 * row + line) + 1) * shot.height / 800);
            dots[line][dot] = std::max({c.red, c.green, c.blue});
        }
    }
    return dots;
}

// Where the cells of a text row, from the left, do not show these codes' glyphs of the text font, dot for
// dot: the first such cell as text, '#' for a lit dot; empty when they all do. A dot is lit when it is at
// least half as bright as the row's brightest, for the banner's fade dims the whole screen at the start.
std::string cells_unlike_the_font(Screenshot const& shot, int row, std::string const& codes) {
    int brightest = 0;
    for (std::size_t column = 0; column < codes.size(); ++column) {
        for (auto const& line : dots_shown(shot, row, static_cast<int>(column))) {
            brightest = std::max(brightest, *std::max_element(line.begin(), line.end()));
        }
    }
    if (brightest < 40) return "a dark row";
    for (std::size_t column = 0; column < codes.size(); ++column) {
        auto const code = static_cast<std::uint8_t>(codes[column]);
        auto const dots = dots_shown(shot, row, static_cast<int>(column));
        std::string expected, shown;
        for (int line = 0; line < 16; ++line) {
            std::uint8_t const bits = font_8x16()[16 * code + static_cast<std::size_t>(line)];
            for (int dot = 0; dot < 9; ++dot) {
                expected += dot < 8 && (bits >> (7 - dot)) & 1 ? '#' : '.';
                shown += 2 * dots[line][dot] >= brightest ? '#' : '.';
            }
            expected += '\n';
            shown += '\n';
        }
        if (code != ' ' && expected.find('#') == std::string::npos) return "no glyph for code " + std::to_string(code);
        if (shown != expected) {
            return "column " + std::to_string(column) + " (code " + std::to_string(code) + "):\n" + shown +
                   "instead of\n" + expected;
        }
    }
    return {};
}

// The start screen, and the prompt under the program's last text, in the directory's own letters: glyph for
// glyph of the text font, as the window shows them.
TEST_F(InAnAccentedDirectory, ShowsThePromptInTheDirectorysOwnLetters) {
    // é, Ç and ½ are 0x82, 0x80 and 0xAB in code page 437; the rest of the path is ASCII.
    std::string directory = m_directory.string();
    directory.replace(directory.size() - std::string("jos\u00E9-\u00C7\u00BD").size(), std::string::npos,
                      "jos\x82-\x80\xAB");
    std::string const command_line = directory + ">zhqapp --trace trace.txt --screen-dump screen.txt";
    auto const first_row_shows = [&](Screenshot const& s) { return cells_unlike_the_font(s, 0, command_line).empty(); };
    EXPECT_TRUE(wait_for_screen(m_window, first_row_shows, 20s))
        << "the start screen's first row, " << cells_unlike_the_font(capture_window(m_window), 0, command_line);

    go_to_form();
    ASSERT_TRUE(press("Escape"));
    wait_for_prompt(3);
    std::string const prompt_codes = directory + ">";
    auto const prompt_shows = [&](Screenshot const& s) { return cells_unlike_the_font(s, 3, prompt_codes).empty(); };
    EXPECT_TRUE(wait_for_screen(m_window, prompt_shows, 10s))
        << "the prompt, " << cells_unlike_the_font(capture_window(m_window), 3, prompt_codes);
    ASSERT_TRUE(press("q"));
    EXPECT_EQ(exit_code(), 0);
}

// The window's own notice: bright white on the text mode's blue, colours the form's warm palette never shows.
bool is_notice_box(Screenshot::Colour c) { return c.red == 0 && c.green == 0 && c.blue == 170; }
bool is_notice_text(Screenshot::Colour c) { return c.red == 255 && c.green == 255 && c.blue == 255; }

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive; right < 0 when there is none
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

Box box_of(Screenshot const& shot, bool (*test)(Screenshot::Colour)) {
    Box box;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (!test(shot.at(x, y))) continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
        }
    }
    return box;
}

TEST_F(InAWindow, F12SaysForAMomentWhereItSavedThePictureWithoutChangingIt) {
    go_to_form();
    ASSERT_TRUE(press("F12"));
    std::string const said = "Screenshot saved as zhqapp-0001.png";
    auto const shown = wait_for_screen(
        m_window, [](Screenshot const& s) { return box_of(s, is_notice_box).right >= 0; }, 10s);
    ASSERT_TRUE(shown) << "no notice came";
    // Along the bottom left of the 960x720 picture, in 8x14 characters twice their size with a border of
    // 4 by 3 of their pixels, and 4 from the picture's edges: as wide as the name needs.
    Box const box = box_of(*shown, is_notice_box);
    EXPECT_EQ(box.left, 8);
    EXPECT_EQ(box.bottom, 720 - 8 - 1);
    EXPECT_EQ(box.width(), 2 * (8 * static_cast<int>(said.size()) + 8));
    EXPECT_EQ(box.height(), 2 * 20);
    Box const text = box_of(*shown, is_notice_text);
    EXPECT_GE(text.left, box.left);
    EXPECT_LE(text.right, box.right);
    EXPECT_TRUE(shows_warm_text(*shown, nick_prompt)) << "the form went from under the notice";

    // Another screenshot while the notice is up: it names the new file.
    ASSERT_TRUE(press("F12"));
    auto const text_in_box = [&](Screenshot const& s) {
        std::vector<bool> lit;
        for (int y = box.top; y <= box.bottom; ++y) {
            for (int x = box.left; x <= box.right; ++x) lit.push_back(is_notice_text(s.at(x, y)));
        }
        return lit;
    };
    EXPECT_TRUE(wait_for_screen(m_window, [&](Screenshot const& s) {
        return box_of(s, is_notice_box).right >= 0 && text_in_box(s) != text_in_box(*shown);
    }, 10s)) << "the notice still names the first file";

    auto const gone = [](Screenshot const& s) {
        return box_of(s, is_notice_box).right < 0 && shows_warm_text(s, nick_prompt);
    };
    EXPECT_TRUE(wait_for_screen(m_window, gone, 10s)) << "the notice stayed";
    EXPECT_EQ(m_program->standard_error(), "zhqapp: saved zhqapp-0001.png\nzhqapp: saved zhqapp-0002.png\n");

    // The picture saved is the program's own, without the notice.
    DecodedPng const saved = read_png(m_directory / "zhqapp-0001.png");
    ASSERT_EQ(saved.width, 320);
    for (int y = 0; y < saved.height; ++y) {
        for (int x = 0; x < saved.width; ++x) {
            png_color const c = saved.palette[saved.row(y)[x]];
            ASSERT_FALSE(c.red == 0 && c.green == 0 && c.blue == 170) << x << ", " << y;
            ASSERT_FALSE(c.red == 255 && c.green == 255 && c.blue == 255) << x << ", " << y;
        }
    }
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
}

// The window shows the icon that is installed for the desktop entry.
// A screenshot that cannot be saved says why in a notice of as many lines as the reason needs.
TEST_F(InAWindow, F12SaysWhyItCouldNotSaveThePictureInLinesThatFitTheWindow) {
    for (int n = 1; n <= 9999; ++n) {
        char name[20];
        std::snprintf(name, sizeof name, "zhqapp-%04d.png", n);
        std::ofstream{m_directory / name};
    }
    go_to_form();
    ASSERT_TRUE(press("F12"));
    auto const shown = wait_for_screen(
        m_window, [](Screenshot const& s) { return box_of(s, is_notice_box).right >= 0; }, 10s);
    ASSERT_TRUE(shown) << "no notice came";
    std::string const said = "No screenshot: zhqapp-0001.png to zhqapp-9999.png all exist in " + m_directory.string();
    ASSERT_GT(said.size(), 58u) << "a directory name short enough for one line";
    // At 960x720, 58 characters a line, twice their size: two lines of 14 rows with a border of 3 above and below.
    Box const box = box_of(*shown, is_notice_box);
    EXPECT_EQ(box.bottom, 720 - 8 - 1);
    EXPECT_EQ(box.height(), 2 * (2 * 14 + 6));
    EXPECT_LE(box.right, 960 - 8);
    EXPECT_EQ(m_program->standard_error(), "zhqapp: no screenshot: " + said.substr(15) + "\n");
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
}

TEST_F(InAWindow, ShowsTheProgramsIcon) {
    std::vector<unsigned long> const icon = window_icon(m_window);
    ASSERT_GE(icon.size(), 2u) << "no icon";
    DecodedPng const installed = read_png(ZHQ_ICON_64);
    ASSERT_EQ(installed.width, 64);
    ASSERT_EQ(installed.colour_type, PNG_COLOR_TYPE_RGBA);
    EXPECT_EQ(icon[0], 64u);
    EXPECT_EQ(icon[1], 64u);
    ASSERT_EQ(icon.size(), 2u + 64 * 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            std::uint8_t const* p = installed.row(y) + 4 * x;
            unsigned long const argb = static_cast<unsigned long>(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2];
            ASSERT_EQ(icon[2 + 64 * y + x] & 0xFFFFFFFFul, argb) << x << ", " << y;
        }
    }
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
}

TEST_F(InAWindow, ThePointerHidesWhileTypingAndComesBackWhenMoved) {
    go_to_form();
    // Away from where X put the pointer, in the middle of the screen: moved there, it is shown.
    ASSERT_TRUE(xdotool("mousemove --window " + m_window + " 100 100"));
    ASSERT_TRUE(wait_until([] { return !pointer_invisible(); }, 10s, x_poll_interval))
        << "no pointer over the window to begin with";
    ASSERT_TRUE(type("ab"));
    EXPECT_TRUE(wait_until(pointer_invisible, 10s, x_poll_interval)) << "typing left the pointer over the picture";
    ASSERT_TRUE(xdotool("mousemove_relative 5 5"));
    EXPECT_TRUE(wait_until([] { return !pointer_invisible(); }, 10s, x_poll_interval))
        << "moving the mouse did not bring it back";
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
}

class WithTooLargeAScale : public InAWindow {
    std::vector<std::string> extra_arguments() const override { return {"--scale", "16"}; }
};

TEST_F(WithTooLargeAScale, TheWindowOpensAsLargeAsFitsAndSaysSo) {
    // The X screen is 1280x1024: four times 320x240 fits on it, five times does not.
    EXPECT_EQ(window_size(m_window), (WindowSize{1280, 960}));
    std::string const error = m_program->standard_error();
    EXPECT_EQ(lines_of(error).size(), 1u) << error;
    EXPECT_NE(error.find("--scale 16"), std::string::npos) << error;
    EXPECT_NE(error.find("--scale 4"), std::string::npos) << error;
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
}

class UnderAWindowManager : public InAWindow {
    WindowManager window_manager() const override { return WindowManager::openbox; }
};

TEST_F(UnderAWindowManager, TheWindowGetsNoSmallerThan320By240) {
    wait_for_intro();
    ASSERT_TRUE(xdotool("windowsize " + m_window + " 100 100"));
    EXPECT_TRUE(wait_until([&] { return window_size(m_window) == WindowSize{320, 240}; }, 10s, x_poll_interval))
        << window_size(m_window).width << "x" << window_size(m_window).height;
    EXPECT_TRUE(wait_for_screen(m_window, [](Screenshot const& s) { return shows_plasma(s, {0, 0, 320, 240}); }, 10s))
        << "no picture in the smallest window";
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
}

TEST_F(UnderAWindowManager, F11TogglesFullScreenAsAltEnterDoesAndNeitherReachesTheProgram) {
    go_to_form();
    for (char const* key : {"F11", "alt+Return"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(press(key));
        EXPECT_TRUE(wait_until([&] { return window_size(m_window) == WindowSize{1280, 1024}; }, 10s, x_poll_interval))
            << "not full screen";
        ASSERT_TRUE(press(key));
        EXPECT_TRUE(wait_until([&] { return window_size(m_window) == WindowSize{960, 720}; }, 10s, x_poll_interval))
            << "not back in the window";
    }
    ASSERT_TRUE(press("Escape"));
    leave_the_last_screen(3);
    EXPECT_EQ(exit_code(), 0);
    EXPECT_EQ(lines_starting(read_file(trace_file()), "key "), key_lines_for(" \x1b"));
}

TEST_F(InAWindow, AHeldKeyRepeats) {
    go_to_form();
    ASSERT_TRUE(xdotool("keydown x sleep 1.5 keyup x"));
    ASSERT_TRUE(press("Escape"));
    leave_the_last_screen(3);
    EXPECT_EQ(exit_code(), 0);
    // The X server repeats a held key 25 times a second after 660 ms: some 20 times here.
    EXPECT_GE(lines_starting(read_file(trace_file()), "key 120").size(), 5u);
}

TEST(WithoutADisplay, TheProgramSaysSoInOneLineAndEndsWithCode2) {
    std::filesystem::path const directory =
        std::filesystem::temp_directory_path() / ("zhq-window-" + std::to_string(getpid()) + "-no-display");
    std::filesystem::create_directories(directory);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Left to choose, SDL would take a driver that draws nowhere; named, x11 finds no server.
    for (char const* driver : {"", "x11"}) {
        SCOPED_TRACE(std::string("SDL_VIDEODRIVER=") + driver);
        if (*driver) {
            setenv("SDL_VIDEODRIVER", driver, 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
        SpawnedProgram program(program_in_window({}, directory));
        EXPECT_EQ(program.wait_for_exit(30s), 2);
        std::string const error = program.standard_error();
        ASSERT_EQ(lines_of(error).size(), 1u) << error;
        EXPECT_TRUE(error.starts_with("zhqapp: cannot open a window: ")) << error;
        EXPECT_NE(error.find("--headless"), std::string::npos) << error;
        EXPECT_EQ(program.standard_output(), "");
    }
    std::filesystem::remove_all(directory);
}

}  // namespace
