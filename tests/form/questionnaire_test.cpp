#include "form/questionnaire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "control/services/memory_blocks.h"
#include "form/field_cells.h"
#include "graphics/text_renderer.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/outputs/host_disk.h"
#include "platform/picture_output.h"
#include "support/reference_drawing.h"
#include "support/run_headless.h"
#include "support/test_helpers.h"
#include "support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using namespace field_cells;

// Answers up to the position question.
std::string const keys_to_position = "nick{Enter}a{Enter}b{Enter}name{Enter}mail{Enter}20{Enter}m{Enter}";

// The trace after the last key read.
std::vector<std::string> after_last_key(std::vector<std::string> const& trace) {
    auto const last_key =
        std::find_if(trace.rbegin(), trace.rend(), [](std::string const& line) { return line.starts_with("key "); });
    return std::vector<std::string>(last_key.base(), trace.end());
}

std::vector<std::string> melt_passes(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        lines.push_back("retrace");
        lines.push_back("show");
    }
    return lines;
}

// Pixel rows first to last - 1 of a frame.
std::vector<std::uint8_t> pixel_rows(std::uint8_t const* frame, int first, int last) {
    return std::vector<std::uint8_t>(frame + 320 * first, frame + 320 * last);
}

using Frame = std::vector<std::uint8_t>;

// The first pixel of rows first to last - 1 where two frames differ, or "" where none does.
std::string first_difference(Frame const& shown, Frame const& expected, int first, int last) {
    for (int offset = 320 * first; offset < 320 * last; ++offset) {
        if (shown[offset] != expected[offset]) {
            std::ostringstream where;
            where << "pixel " << offset % 320 << ", " << offset / 320 << " is " << int{shown[offset]} << ", not "
                  << int{expected[offset]};
            return where.str();
        }
    }
    return "";
}

// A headless machine that keeps a copy of every picture shown.
struct ShownPictures final : PictureOutput {
    void picture_shown(Machine const& machine) override {
        frames.emplace_back(machine.picture.begin(), machine.picture.end());
    }
    std::vector<Frame> frames;
};

// The headless back-end, keeping the letters each one-letter question says it takes, which the trace leaves out.
struct LettersKept final : Backend {
    explicit LettersKept(Backend& machine_backend) : backend(machine_backend) {}
    void present(Machine const& machine) override { backend.present(machine); }
    void wait_for_retrace(Machine const& machine) override { backend.wait_for_retrace(machine); }
    KeySupply collect_keys(Machine const& machine, KeyBuffer& keys, KeyWait wait) override {
        return backend.collect_keys(machine, keys, wait);
    }
    void write_stdout(std::string_view utf8) override { backend.write_stdout(utf8); }
    void file_written(std::string const& path) override { backend.file_written(path); }
    void question_asked(std::string_view text) override { told.push_back("ask " + std::string(text)); }
    void answer_letters(std::string_view letters) override { told.push_back("takes " + std::string(letters)); }

    Backend& backend;
    std::vector<std::string> told;
};

struct FormMachine {
    explicit FormMachine(std::string_view keys) : backend(parse_key_script(keys), out) {
        install_machine(letters_kept, {&trace, &shown, &err, nullptr, &host_disk()});
    }

    std::ostringstream out, err, trace;
    ShownPictures shown;
    HeadlessBackend backend;
    LettersKept letters_kept{backend};
};

// Melt passes over (0..319, y0..198) shown as frames first + 1 to first + count, against the rule applied to the
// frame shown just before them.
void expect_melt_passes(std::vector<Frame> const& frames, std::size_t first, int count, int y0) {
    ASSERT_LT(first + count, frames.size());
    Frame expected = frames[first];
    for (int pass = 1; pass <= count; ++pass) {
        reference::melt_pass(expected.data(), 0, 319, y0, 198);
        ASSERT_EQ(first_difference(frames[first + pass], expected, 0, 200), "") << "pass " << pass;
    }
}

class QuestionnaireTest : public FormMemoryTest {
protected:
    QuestionnaireTest() : FormMemoryTest(0x2A) {}  // what the intro left

    // Runs the form on these keys: the exit code if the program ended (3: it waited for a key the script does
    // not have), or -1 if the form returned.
    int run(std::string const& keys) {
        m_machine.emplace(keys);
        return exit_code_of(run_form);
    }

    std::uint8_t const* shown() const { return machine().picture.data(); }
    std::vector<Frame> const& frames() const { return m_machine->shown.frames; }
    std::vector<std::string> trace() const { return lines_of(m_machine->trace.str()); }
    std::vector<std::string> const& told() const { return m_machine->letters_kept.told; }

    // An empty frame with these texts drawn on it, in this order.
    Frame drawn(std::vector<std::tuple<int, int, std::uint8_t, char const*>> texts) const {
        Frame frame(64000, 0);
        for (auto const& [col, row, colour, text] : texts) {
            reference::draw_cells(frame.data(), m_font.data(), col, row, colour, text);
        }
        return frame;
    }

    ScratchWorkingDirectory m_working_directory{"questionnaire"};
    fs::path const& m_directory = m_working_directory.path();
    std::optional<FormMachine> m_machine;
};

TEST_F(QuestionnaireTest, EachQuestionShowsItsPromptsAndOpensItsField) {
    struct Text {
        int col, row;
        char mark;  // '*' highlight, 'p' prompt colour
        std::string text;
    };
    struct Case {
        std::string keys;  // the answers before this question
        std::vector<Text> texts;
        int field_col, field_row;
    };
    Case const cases[] = {
        {"", {{16, 0, '*', "ZHQ APP"}, {0, 2, 'p', "Enter your nick:"}}, 17, 2},
        {"n{Enter}", {{0, 3, 'p', "First initial  :"}}, 17, 3},
        {"n{Enter}a{Enter}", {{0, 3, 'p', "Second initial :"}}, 17, 3},
        {"n{Enter}a{Enter}b{Enter}", {{0, 3, 'p', "Your real name :"}}, 17, 3},
        {"n{Enter}a{Enter}b{Enter}r{Enter}", {{0, 4, 'p', "Email address  :"}}, 17, 4},
        {"n{Enter}a{Enter}b{Enter}r{Enter}e{Enter}", {{0, 5, 'p', "Age:"}}, 5, 5},
        {"n{Enter}a{Enter}b{Enter}r{Enter}e{Enter}1{Enter}", {{20, 5, 'p', "Sex:"}}, 25, 5},
        {keys_to_position,
         {{0, 7, 'p', "What position?"},
          {0, 8, 'p', "a) Courier, b) Trader, c) Artist"},
          {0, 9, 'p', "d) Site Op, e) HTML Editor, f) Other"}},
         15,
         7},
        {keys_to_position + "a{Enter}", {{0, 9, 'p', "Do you have experience?"}}, 24, 9},
        {keys_to_position + "a{Enter}y{Enter}", {{0, 10, 'p', "Please explain briefly:"}}, 0, 11},
        {keys_to_position + "a{Enter}y{Enter}d{Enter}", {{0, 2, 'p', "Why should you be a member of ZHQ?"}}, 0, 3},
        {keys_to_position + "a{Enter}n{Enter}", {{0, 2, 'p', "Why should you be a member of ZHQ?"}}, 0, 3},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(run(c.keys), 3);
        for (Text const& t : c.texts) {
            CellReading const reading = read_cells(shown(), t.col, t.row, static_cast<int>(t.text.size()));
            EXPECT_EQ(reading.cells, t.text);
            EXPECT_EQ(reading.marks, std::string(t.text.size(), t.mark)) << t.text;
        }
        CellReading const field = read_cells(shown(), c.field_col, c.field_row, 1);
        EXPECT_EQ(field.cells + field.marks, "_*");
    }
}

TEST_F(QuestionnaireTest, OneLetterAnswersAreAskedAgainUntilAccepted) {
    struct Case {
        char const* name;
        std::string keys;
        int col, row;  // the field that waits for the next key
    };
    Case const cases[] = {
        {"a position of g is refused", keys_to_position + "g{Enter}", 15, 7},
        {"an empty position is refused", keys_to_position + "{Enter}", 15, 7},
        {"a position of f is taken", keys_to_position + "f{Enter}", 24, 9},
        {"an experience of x is refused", keys_to_position + "a{Enter}x{Enter}", 24, 9},
        {"an experience of y asks for details", keys_to_position + "a{Enter}y{Enter}", 0, 11},
        {"an experience of n goes on to the qualifications", keys_to_position + "a{Enter}n{Enter}", 0, 3},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.keys), 3);
        CellReading const waiting = read_cells(shown(), c.col, c.row, 1);
        EXPECT_EQ(waiting.cells + waiting.marks, "_*");
    }
}

// Each initial's prompt and letter are drawn into text row 3 (pixel rows 50 to 63), and pixel rows 52 to 59
// zeroed after each; the next prompt and field go over what is left, and the glow of each cell reads the cells
// and the column next to it. The pictures shown as each field of that row opens are the ones these steps make
// from the cleared screen, in the machine's own font.
TEST_F(QuestionnaireTest, EachFieldOfTextRow3OpensOverWhatTheInitialsBeforeItLeft) {
    g_font_glyphs = get_font_8x14();
    ASSERT_EQ(run("{Enter}a{Enter}b{Enter}"), 3);
    // The black screen; the nick opened and entered; the first initial opened, typed and entered; the same for
    // the second; the real name opened.
    ASSERT_EQ(frames().size(), 10u);

    Frame expected(64000, 0);
    auto text = [&](int col, int row, std::uint8_t colour, std::string_view characters) {
        reference::draw_cells(expected.data(), g_font_glyphs, col, row, colour, characters);
    };
    auto open_field = [&](int col, int row, int capacity) {
        text(col, row, 127, "_");
        text(col + 1, row, 90, std::string(capacity - 1, '_'));
    };
    auto zero_rows_52_to_59 = [&] { std::fill(expected.begin() + 320 * 52, expected.begin() + 320 * 60, 0); };
    text(16, 0, 127, "ZHQ APP");
    text(0, 2, 110, "Enter your nick:");
    open_field(17, 2, 22);
    text(17, 2, 90, "_");  // Enter on the empty nick
    text(0, 3, 110, "First initial  :");
    open_field(17, 3, 1);
    EXPECT_EQ(first_difference(frames()[3], expected, 0, 200), "") << "the first initial's field opened";
    text(17, 3, 127, "A");  // the one-letter field is full at once
    text(17, 3, 90, "A");   // Enter
    zero_rows_52_to_59();
    text(0, 3, 110, "Second initial :");
    open_field(17, 3, 1);
    EXPECT_EQ(first_difference(frames()[6], expected, 0, 200), "") << "the second initial's field opened";
    text(17, 3, 127, "B");
    text(17, 3, 90, "B");
    zero_rows_52_to_59();
    text(0, 3, 110, "Your real name :");
    open_field(17, 3, 22);
    EXPECT_EQ(first_difference(frames()[9], expected, 0, 200), "") << "the real name's field opened";
}

TEST_F(QuestionnaireTest, TheMenuLinesAreGoneWhenTheExperienceQuestionOpens) {
    ASSERT_EQ(run(keys_to_position + "c{Enter}"), 3);
    // Text rows 8 to 10 (pixel rows 120 to 149) hold only the new question and its field.
    std::vector<std::uint8_t> const expected = drawn({{0, 9, 110, "Do you have experience?"}, {24, 9, 127, "_"}});
    EXPECT_EQ(pixel_rows(shown(), 120, 150), pixel_rows(expected.data(), 120, 150));
}

TEST_F(QuestionnaireTest, TheMeltAfterTheExperienceQuestionsSparesTheTitle) {
    for (std::string const experience : {"n{Enter}", "y{Enter}some details{Enter}"}) {
        SCOPED_TRACE(experience);
        ASSERT_EQ(run(keys_to_position + "c{Enter}" + experience), 3);
        // Enter's redraw, the 30 passes, then the qualifications question is asked and its empty field opens;
        // nothing else.
        std::vector<std::string> expected = {"show"};
        for (std::string const& line : melt_passes(30)) expected.push_back(line);
        for (char const* line : {"ask Why should you be a member of ZHQ?", "show", "field ", "exit 3"}) {
            expected.push_back(line);
        }
        EXPECT_EQ(after_last_key(trace()), expected);
        // The title's pixel rows above the melted area are as drawn.
        std::vector<std::uint8_t> const title = drawn({{16, 0, 127, "ZHQ APP"}});
        EXPECT_EQ(pixel_rows(shown(), 0, 20), pixel_rows(title.data(), 0, 20));
        // From the title's last two pixel rows down, the picture Enter's redraw showed melts as the rule says.
        expect_melt_passes(frames(), frames().size() - 32, 30, 20);
    }
}

TEST_F(QuestionnaireTest, TheClosingLineWaitsForAKeyThenTheScreenMelts) {
    std::string const answers = keys_to_position + "c{Enter}n{Enter}because{Enter}";
    ASSERT_EQ(run(answers), 3);
    EXPECT_TRUE(fs::exists(m_directory / "zhq96-AB.app")) << "written before the closing line";
    std::vector<std::uint8_t> const closing = drawn({{0, 12, 127, "DCC your application to an op on #zhq!"}});
    EXPECT_EQ(pixel_rows(shown(), 162, 200), pixel_rows(closing.data(), 162, 200));

    ASSERT_EQ(run(answers + "k"), -1);
    EXPECT_EQ(after_last_key(trace()), melt_passes(30));
    // All of the picture with the closing line melts, title and all.
    expect_melt_passes(frames(), frames().size() - 31, 30, 0);
}

TEST_F(QuestionnaireTest, KeysWaitingWhenTheFormStartsAreDiscarded) {
    // "q" is pressed at the first look at the keyboard, before the nick is asked for.
    ASSERT_EQ(run("{wait 0}qQ-Ball{Enter}Q{Enter}n{Enter}Quinn Noor{Enter}qn@example.net{Enter}123{Enter}"
                  "m{Enter}F{Enter}n{Enter}I can trade fast and I know people who sell a lot.{Enter}k"),
              -1);
    std::vector<std::string> const lines = trace();
    ASSERT_GE(lines.size(), 131u);
    // The black screen is shown, then the warm palette's entries 0 to 127 are loaded, then the key is taken.
    EXPECT_EQ(lines[0], "show");
    for (int i = 0; i < 128; ++i) EXPECT_TRUE(lines[1 + i].starts_with("dac " + std::to_string(i) + " ")) << i;
    EXPECT_EQ(lines[129], "key 113");
    EXPECT_EQ(lines[130], "ask Enter your nick:");
    EXPECT_EQ(lines[131], "show");
    EXPECT_EQ(read_file(m_directory / "zhq96-QN.app"), read_file(fs::path(ZHQ_TEST_DATA) / "form" / "zhq96-QN.app"));
}

// What a reader of the screen is told: each question and menu line as it is drawn, again for each new attempt
// at a refused letter, and the field's text after every key that changed it (Enter and ignored keys change
// nothing); last the closing line.
TEST_F(QuestionnaireTest, AReaderOfTheScreenIsToldTheQuestionsAndTheFieldsText) {
    ASSERT_EQ(run("Ni{Left}\\x{Backspace}{Enter}1b{Enter}{Enter}c{Enter}R{Enter}{Enter}{Enter}{Enter}g{Enter}a{Enter}"
                  "n{Enter}{Enter}k"),
              -1);
    std::vector<std::string> told;
    for (std::string const& line : trace()) {
        if (line.starts_with("ask ") || line.starts_with("field ")) told.push_back(line);
    }
    std::vector<std::string> const expected = {
        "ask Enter your nick:",
        "field ",
        "field N",
        "field Ni",
        "field Ni\\\\",
        "field Ni\\\\x",
        "field Ni\\\\",
        "ask First initial  :",
        "field ",
        "field B",
        "ask Second initial :",
        "field ",
        "ask Second initial :",
        "field ",
        "field C",
        "ask Your real name :",
        "field ",
        "field R",
        "ask Email address  :",
        "field ",
        "ask Age:",
        "field ",
        "ask Sex:",
        "field ",
        "ask What position?",
        "ask a) Courier, b) Trader, c) Artist",
        "ask d) Site Op, e) HTML Editor, f) Other",
        "field ",
        "field G",
        "ask What position?",
        "ask a) Courier, b) Trader, c) Artist",
        "ask d) Site Op, e) HTML Editor, f) Other",
        "field ",
        "field A",
        "ask Do you have experience?",
        "field ",
        "field N",
        "ask Why should you be a member of ZHQ?",
        "field ",
        "ask DCC your application to an op on #zhq!",
    };
    EXPECT_EQ(told, expected);
}

// The letters a one-letter question takes are told after its lines, each time it is asked, as the form checks
// them: the initials any letter, the position a to f, the experience y or n. Sex, a field of one letter that
// the form does not check, says none.
TEST_F(QuestionnaireTest, EachCheckedQuestionTellsTheLettersItTakes) {
    ASSERT_EQ(run("n{Enter}{Enter}a{Enter}b{Enter}r{Enter}e{Enter}1{Enter}x{Enter}g{Enter}a{Enter}q{Enter}n{Enter}"
                  "{Enter}k"),
              -1);
    std::string const any_letter = "takes ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::vector<std::string> expected = {"ask Enter your nick:"};
    auto asked = [&](std::initializer_list<std::string> lines, std::string const& takes, int times) {
        for (int attempt = 0; attempt < times; ++attempt) {
            expected.insert(expected.end(), lines);
            if (!takes.empty()) expected.push_back(takes);
        }
    };
    asked({"ask First initial  :"}, any_letter, 2);
    asked({"ask Second initial :"}, any_letter, 1);
    asked({"ask Your real name :", "ask Email address  :", "ask Age:", "ask Sex:"}, "", 1);
    asked({"ask What position?", "ask a) Courier, b) Trader, c) Artist", "ask d) Site Op, e) HTML Editor, f) Other"},
          "takes ABCDEF", 2);
    asked({"ask Do you have experience?"}, "takes YN", 2);
    asked({"ask Why should you be a member of ZHQ?", "ask DCC your application to an op on #zhq!"}, "", 1);
    EXPECT_EQ(told(), expected);
}

}  // namespace
