// Whole runs from the first banner line to the last message: the order of the stages, the text screen given
// back, and what closing the program does before and after the application is written.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>

#include "control/host/run.h"
#include "platform/headless/headless_backend.h"
#include "platform/key_buffer.h"
#include "platform/text_screen.h"
#include "support/run_headless.h"
#include "support/test_helpers.h"
#include "support/text_lines.h"

namespace {

namespace fs = std::filesystem;

// The intro's key, then every answer; the closing key follows separately.
constexpr std::string_view answers =
    "Nick{Enter}a{Enter}b{Enter}Real Name{Enter}me@example.org{Enter}42{Enter}m{Enter}c{Enter}n{Enter}"
    "Because.{Enter}";
constexpr int answer_keys = 52;  // the keys of the answers above: the closing key is read after them

constexpr std::string_view closing_message = "DCC your application to an op on #zhq!";

// Runs in a scratch working directory, so the application file lands there.
class WholeRun : public ::testing::Test {
protected:
    ScratchWorkingDirectory m_working_directory{"whole-run"};
    fs::path const& m_directory = m_working_directory.path();
};

TEST_F(WholeRun, EndsWithCode0NoKeyWaitingAndTheTextScreenGivenBack) {
    // Two keys typed after the closing key ({wait 0}: there at the first look) wait in the buffer until the end,
    // where the program reads and discards them, last of all.
    FinishedRun const run = run_in_process("x" + std::string(answers) + "k{wait 0}p{wait 0}q");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(fs::exists(m_directory / "zhq96-AB.app"));
    std::vector<std::string> const trace = lines_of(run.trace);
    ASSERT_GE(trace.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(trace.end() - 4, trace.end()),
              (std::vector<std::string>{"print \\nDCC your application to an op on #zhq!\\r\\n", "key 112", "key 113",
                                        "exit 0"}));

    // In text mode only entry 7 is written: 41 down to 0, then black at the mode set, then 1 up to 42,
    // each step between two retraces.
    std::vector<std::string> text_mode_dac;
    bool in_text_mode = true;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        if (trace[i].starts_with("mode ")) in_text_mode = trace[i] == "mode 3";
        if (!in_text_mode || !trace[i].starts_with("dac ")) continue;
        text_mode_dac.push_back(trace[i]);
        bool const mode_set_black = trace[i - 1] == "mode 3";
        if (!mode_set_black) {
            EXPECT_EQ(trace[i - 1], "retrace") << i;
            EXPECT_EQ(trace[i + 1], "retrace") << i;
        }
    }
    std::vector<std::string> expected;
    for (int level = 41; level >= 0; --level)
        expected.push_back("dac 7 " + std::to_string(level) + " " + std::to_string(level) + " " +
                           std::to_string(level));
    expected.push_back("dac 7 0 0 0");
    for (int level = 1; level <= 42; ++level)
        expected.push_back("dac 7 " + std::to_string(level) + " " + std::to_string(level) + " " +
                           std::to_string(level));
    EXPECT_EQ(text_mode_dac, expected);

    // The banner, one empty line, the closing message; the rest of the screen empty.
    std::vector<std::string> const screen = lines_of(run.screen_dump);
    ASSERT_EQ(screen.size(), 25u);
    EXPECT_EQ(screen[0], "");
    EXPECT_EQ(screen[1], "           ,÷²`²÷,    zElVO          hAnTY         qUrEX  ,÷`²÷,");
    EXPECT_EQ(screen[3], "                    `²÷,.,÷²'     `²÷,..,÷²'     `²÷,.,÷²'");
    EXPECT_EQ(screen[4], "");
    EXPECT_EQ(screen[5], closing_message);
    for (std::size_t row = 6; row < 25; ++row) EXPECT_EQ(screen[row], "") << row;
    EXPECT_TRUE(
        run.standard_output.ends_with("qUrEX  ,÷`²÷,\r\n\t   `÷,.  `²÷,       ,÷²'²÷,        ,÷²'²÷,       "
                                      ",² .,÷`\r\n\t            `²÷,.,÷²'     `²÷,..,÷²'     `²÷,.,÷²'\r\n"
                                      "\nDCC your application to an op on #zhq!\r\n"));
}

// A headless back-end whose user closes the program when it blocks for its Nth key: with the close button, or
// with a signal of this number.
class ClosingBackend final : public Backend {
public:
    ClosingBackend(std::string_view script, int close_at_read, std::ostream& out, int signal_number = 0)
        : m_keys(parse_key_script(script), out), m_close_at_read(close_at_read), m_signal_number(signal_number) {}

    void present(Machine const& machine) override { m_keys.present(machine); }
    void wait_for_retrace(Machine const& machine) override { m_keys.wait_for_retrace(machine); }
    void write_stdout(std::string_view text) override { m_keys.write_stdout(text); }
    void file_written(std::string const& path) override { m_keys.file_written(path); }
    KeySupply collect_keys(Machine const& machine, KeyBuffer& keys, KeyWait wait) override {
        if (wait == KeyWait::block && ++m_reads == m_close_at_read) {
            request_close(m_signal_number);
            return KeySupply::open;
        }
        return m_keys.collect_keys(machine, keys, wait);
    }

private:
    HeadlessBackend m_keys;
    int m_close_at_read;
    int m_signal_number;
    int m_reads = 0;
};

TEST_F(WholeRun, ClosingBeforeTheFileIsWrittenCancelsLikeEsc) {
    for (int close_at_read : {1, 20, answer_keys}) {
        SCOPED_TRACE(close_at_read);
        std::ostringstream out, err, trace;
        ClosingBackend backend("x" + std::string(answers) + "k", close_at_read, out);
        EXPECT_EQ(run_program(backend, {&trace, nullptr}), 0);
        EXPECT_TRUE(out.str().ends_with("\nWhat, no app??\r\n"));
        EXPECT_FALSE(fs::exists(m_directory / "zhq96-AB.app"));
        EXPECT_EQ(lines_of(text_screen_dump(machine()))[1], "What, no app??");
    }
}

// The file is written whole by then and stays; a signal still makes the run end as an interrupted one, so that
// a script that sent it learns the program did not finish by itself.
TEST_F(WholeRun, ClosingAfterTheFileIsWrittenFinishesAtOnce) {
    std::pair<int, int> const cases[] = {{0, 0}, {SIGTERM, 143}};
    for (auto const& [signal_number, exit_code] : cases) {
        SCOPED_TRACE(signal_number);
        fs::remove(m_directory / "zhq96-AB.app");
        std::ostringstream out, err, trace;
        ClosingBackend backend("x" + std::string(answers) + "k", answer_keys + 1, out, signal_number);
        EXPECT_EQ(run_program(backend, {&trace, nullptr}), exit_code);
        EXPECT_TRUE(fs::exists(m_directory / "zhq96-AB.app"));
        std::string const rest = trace.str().substr(trace.str().rfind("mode 3"));
        EXPECT_EQ(rest,
                  "mode 3\ndac 7 0 0 0\ndac 7 42 42 42\nprint \\nDCC your application to an op on #zhq!\\r\\n\n"
                  "exit " +
                      std::to_string(exit_code) + "\n");
        std::vector<std::string> const screen = lines_of(text_screen_dump(machine()));
        EXPECT_EQ(screen[2], "           `÷,.  `²÷,       ,÷²'²÷,        ,÷²'²÷,       ,² .,÷`");
        EXPECT_EQ(screen[5], closing_message);
    }
}

}  // namespace
