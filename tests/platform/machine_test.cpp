#include "platform/machine.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "platform/backend.h"
#include "platform/outputs/output_files.h"
#include "platform/text_screen.h"
#include "support/installed_machine.h"
#include "support/test_helpers.h"

namespace {

class MachineTest : public ::testing::Test {
protected:
    InstalledMachine m_installed;
    std::ostringstream& m_trace = m_installed.trace;
    std::ostringstream& m_out = m_installed.out;
};

TEST_F(MachineTest, StartsOnABlankTextScreenWithTheTextPalette) {
    Machine const& m = machine();
    EXPECT_EQ(m.mode, text_mode);
    EXPECT_EQ(m.cursor, 0);
    for (std::size_t i = 0; i < text_screen_bytes; i += 2) {
        ASSERT_EQ(m.text[i], ' ');
        ASSERT_EQ(m.text[i + 1], 0x07);
    }
    struct Entry {
        int index;
        DacEntry colour;
    };
    Entry const entries[] = {{0, {0, 0, 0}},     {1, {0, 0, 42}},    {4, {42, 0, 0}},
                             {7, {42, 42, 42}},  {20, {42, 21, 0}},  {56, {21, 21, 21}},
                             {57, {21, 21, 63}}, {62, {63, 63, 21}}, {63, {63, 63, 63}}};
    for (auto const& [index, colour] : entries) {
        SCOPED_TRACE(index);
        EXPECT_EQ(m.dac[index], colour);
    }
}

TEST_F(MachineTest, AModeSetClearsTheScreenHomesTheCursorAndLoadsItsPalette) {
    print_dos_text("hello\r\n");
    machine().picture[100] = 5;
    set_video_mode(graphics_mode);
    Machine const& m = machine();
    EXPECT_EQ(m.mode, graphics_mode);
    EXPECT_EQ(m.picture[100], 0);
    EXPECT_EQ(m.dac[0], (DacEntry{0, 0, 0}));
    EXPECT_EQ(m.dac[15], (DacEntry{63, 63, 63}));
    EXPECT_EQ(m.dac[31], (DacEntry{63, 63, 63}));  // the grey ramp ends in white
    EXPECT_EQ(m.dac[32], (DacEntry{0, 0, 63}));    // the first hue wheel starts at full blue

    set_video_mode(text_mode);
    EXPECT_EQ(m.cursor, 0);
    EXPECT_EQ(m.text[0], ' ');
    EXPECT_EQ(m.dac[7], (DacEntry{42, 42, 42}));
    EXPECT_EQ(m_trace.str().substr(m_trace.str().find("mode")), "mode 19\nmode 3\n");
}

TEST_F(MachineTest, TracesEachEventInOrder) {
    set_dac_entry(7, 41, 41, 41);
    wait_retrace();
    std::uint8_t picture[picture_bytes] = {};
    picture[0] = 9;
    write_picture_memory(picture);
    print_dos_text("a\tb\\\r\n\xF6");
    EXPECT_EQ(m_trace.str(), "dac 7 41 41 41\nretrace\nshow\nprint a\\tb\\\\\\r\\n\\xF6\n");
    EXPECT_EQ(machine().picture[0], 9);
    EXPECT_EQ(machine().dac[7], (DacEntry{41, 41, 41}));
}

TEST_F(MachineTest, DacComponentsKeepSixBits) {
    set_dac_entry(3, 64 + 1, 127, 255);
    EXPECT_EQ(machine().dac[3], (DacEntry{1, 63, 63}));
}

TEST_F(MachineTest, PrintsToStandardOutputAsUtf8) {
    print_dos_text("\r\n\t,\xF6\xFD\x60\r\n");
    EXPECT_EQ(m_out.str(), "\r\n\t,÷²`\r\n");
}

TEST_F(MachineTest, CursorIsSetAndReadAsRowAndColumn) {
    set_cursor(0x0305);
    print_dos_text("x");
    EXPECT_EQ(machine().text[2 * (3 * 80 + 5)], 'x');
    EXPECT_EQ(get_cursor(), 0x0306);
}

TEST_F(MachineTest, TextMemoryIsCopiedWhole) {
    std::uint8_t cells[text_screen_bytes];
    for (std::size_t i = 0; i < text_screen_bytes; ++i) cells[i] = static_cast<std::uint8_t>(i * 7);
    write_text_memory(cells);
    std::uint8_t back[text_screen_bytes] = {};
    read_text_memory(back);
    EXPECT_TRUE(std::equal(cells, cells + text_screen_bytes, back));
}

TEST_F(MachineTest, ExitProgramEndsTheRunWithItsCode) {
    EXPECT_EQ(exit_code_of([] { exit_program(7); }), 7);
    EXPECT_EQ(m_trace.str(), "exit 7\n");
}

// A picture output that cannot keep a frame ends the run through the one exit path: its line, code 4, and
// the closing trace event.
TEST(MachineOutputs, AFailedPictureOutputEndsTheRunWithCode4AndSaysWhy) {
    struct FailingOutput final : PictureOutput {
        void picture_shown(Machine const&) override { throw OutputFailure("cannot write frames/000001.png: full"); }
    } failing;
    std::ostringstream out, messages, trace;
    HeadlessBackend backend({}, out);
    install_machine(backend, {&trace, &failing, &messages});
    std::uint8_t const picture[picture_bytes] = {};
    EXPECT_EQ(exit_code_of([&] { write_picture_memory(picture); }), output_failure_exit_code);
    EXPECT_EQ(messages.str(), "zhqapp: cannot write frames/000001.png: full\n");
    EXPECT_EQ(trace.str(), "show\nexit 4\n");
}

// A trace that stops taking lines ends the run at the event it could not record, through the same exit path:
// its one line, code 4, and the screen dump still written.
TEST(MachineOutputs, ATraceThatCannotBeWrittenEndsTheRunThereWithCode4) {
    struct CountingDump final : ScreenDumpOutput {
        void run_ended(Machine const&) override { ++dumps; }
        int dumps = 0;
    } dump;
    TraceFile trace("/dev/full");
    std::ostringstream out, messages;
    HeadlessBackend backend({}, out);
    install_machine(backend, {&trace, nullptr, &messages, &dump});
    int events = 0;
    int const code = exit_code_of([&] {
        for (; events < 100000; ++events) set_dac_entry(1, 2, 3, 4);
    });
    EXPECT_EQ(code, output_failure_exit_code);
    EXPECT_LT(events, 100000);  // it ended at the failed event, not later
    EXPECT_EQ(messages.str(), "zhqapp: cannot write the trace file /dev/full: No space left on device\n");
    EXPECT_EQ(dump.dumps, 1);
}

// The screen dump is written before the closing "exit" line, so the line gives the code of a failed dump.
TEST(MachineOutputs, AScreenDumpThatCannotBeWrittenEndsTheRunWithCode4) {
    struct FailingDump final : ScreenDumpOutput {
        void run_ended(Machine const&) override { throw OutputFailure("cannot write the screen dump d: full"); }
    } dump;
    std::ostringstream out, messages, trace;
    HeadlessBackend backend({}, out);
    install_machine(backend, {&trace, nullptr, &messages, &dump});
    EXPECT_EQ(exit_code_of([] { exit_program(0); }), output_failure_exit_code);
    EXPECT_EQ(messages.str(), "zhqapp: cannot write the screen dump d: full\n");
    EXPECT_EQ(trace.str(), "exit 4\n");
}

// A run that a signal asked to close ends with 128 + its number where it would have ended with 0; a failure
// that ends it keeps its own code.
TEST(MachineOutputs, ASignalThatAskedToCloseGivesTheRunsCode) {
    struct Case {
        int signal_number;
        int program_code;
        int run_code;
    };
    constexpr int hangup = 1;  // SIGHUP, which Windows' C library does not name
    Case const cases[] = {{0, 0, 0}, {SIGINT, 0, 130}, {SIGTERM, 0, 143}, {hangup, 0, 129}, {SIGTERM, 1, 1}};
    for (auto const& [signal_number, program_code, run_code] : cases) {
        SCOPED_TRACE(signal_number);
        InstalledMachine installed;
        request_close(signal_number);
        EXPECT_EQ(exit_code_of([&] { exit_program(program_code); }), run_code);
        EXPECT_EQ(installed.trace.str(), "exit " + std::to_string(run_code) + "\n");
        EXPECT_FALSE(close_request_waiting());  // answered by the end of the run
    }
}

// A key source that has ended is the machine's to act on: code 3 and its line, at the read that waits for it.
TEST(MachineOutputs, AKeySourceThatEndedEndsTheRunWithCode3) {
    InstalledMachine installed("a");
    EXPECT_EQ(read_key(), 'a');
    EXPECT_EQ(exit_code_of([] { read_key(); }), keys_ran_out_exit_code);
    EXPECT_EQ(installed.err.str(), "zhqapp: the key script has no key left\n");
    EXPECT_TRUE(installed.trace.str().ends_with("key 97\nexit 3\n"));
}

struct FileNamingBackend final : Backend {
    void present(Machine const&) override {}
    void wait_for_retrace(Machine const&) override {}
    KeySupply collect_keys(Machine const&, KeyBuffer&, KeyWait) override { return KeySupply::ended; }
    void write_stdout(std::string_view) override {}
    void file_written(std::string const& path) override { written = path; }
    void file_refused(std::string const& said) override { refused = said; }
    std::string written, refused;
};

// The back-end learns the full path of a finished file, whatever the working directory.
TEST(MachineOutputs, AWrittenFileReachesTheBackEndByItsFullPath) {
    FileNamingBackend backend;
    ScratchWorkingDirectory const directory("file-written");
    install_machine(backend);
    report_file_written("zhq96-AB.app");
    EXPECT_EQ(backend.written, (directory.path() / "zhq96-AB.app").string());
}

// A file that cannot be written: the back-end learns the line standard error got, for a user who never sees it.
TEST(MachineOutputs, ARefusedFileReachesTheBackEndAsStandardErrorSaidIt) {
    FileNamingBackend backend;
    ScratchWorkingDirectory const directory("file-refused");
    std::ostringstream messages;
    install_machine(backend, {.messages = &messages});
    EXPECT_FALSE(write_whole_file("zhq96-AB.app", "NiCK"));
    std::string const said = "cannot write " + (directory.path() / "zhq96-AB.app").string() + ": no disk";
    EXPECT_EQ(messages.str(), "zhqapp: " + said + "\n");
    EXPECT_EQ(backend.refused, said);
    EXPECT_EQ(backend.written, "");
}

// A back-end that stands for a user: the session's text before the run, and a last screen looked at for as
// many turns as it takes the user to be done.
struct UserBackend final : Backend {
    void present(Machine const&) override {}
    void wait_for_retrace(Machine const&) override {}
    KeySupply collect_keys(Machine const&, KeyBuffer&, KeyWait) override { return KeySupply::open; }
    void write_stdout(std::string_view) override {}
    void file_written(std::string const&) override {}
    std::string text_before_run() override { return "C:\\ZHQ>zhqapp\r\n"; }
    Holding hold_last_screen(Machine const& last) override {
        ++turns;
        held_mode = last.mode;
        if (turns == close_at_turn) request_close();  // as a signal does, while the user looks
        return turns < turns_until_done ? Holding::on : Holding::over;
    }
    int turns = 0;
    int turns_until_done = 3;
    int close_at_turn = 0;
    std::uint8_t held_mode = 0xFF;
};

TEST(MachineSession, StartsWithTheBackEndsTextBeforeTheRunAsStateNotAsOutput) {
    UserBackend backend;
    std::ostringstream trace;
    install_machine(backend, {&trace});
    Machine const& m = machine();
    EXPECT_TRUE(text_screen_dump(m).starts_with("C:\\ZHQ>zhqapp\n\n")) << text_screen_dump(m);
    EXPECT_EQ(m.text[1], light_grey_on_black);
    EXPECT_EQ(m.cursor, 1 << 8);
    EXPECT_EQ(trace.str(), "");  // it was on the screen before the program ran
}

TEST(MachineSession, HoldsTheLastScreenUntilTheUserIsDoneUnlessAskedToClose) {
    struct Case {
        char const* name;
        bool close_during_run;
        int close_at_turn;
        int turns;
    };
    Case const cases[] = {
        {"ended by itself: until the user is done", false, 0, 3},
        {"asked to close during the run: not at all", true, 0, 0},
        {"asked to close while held: after that turn", false, 2, 2},
    };
    for (auto const& [name, close_during_run, close_at_turn, turns] : cases) {
        SCOPED_TRACE(name);
        UserBackend backend;
        backend.close_at_turn = close_at_turn;
        install_machine(backend);
        set_video_mode(text_mode);
        if (close_during_run) request_close();
        finish_run(0);  // as run_program ends a run, before main holds its last screen
        hold_last_screen();
        EXPECT_EQ(backend.turns, turns);
        if (turns > 0) {
            EXPECT_EQ(backend.held_mode, text_mode);
        }
    }
}

TEST(MachineSession, WithoutAUserNothingIsHeldAndTheScreenStartsBlank) {
    InstalledMachine installed;
    EXPECT_EQ(machine().text[0], ' ');
    EXPECT_EQ(machine().cursor, 0);
    hold_last_screen();  // returns at once: nothing to wait for in a headless run
    EXPECT_EQ(installed.trace.str(), "");
}

}  // namespace
