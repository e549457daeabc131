#include "form/questionnaire.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "control/services/exits.h"
#include "control/services/memory_blocks.h"
#include "form/application_file.h"
#include "form/field_editor.h"
#include "graphics/frame_buffer.h"
#include "graphics/palettes.h"
#include "graphics/smoothing.h"
#include "graphics/text_renderer.h"
#include "platform/pc.h"

namespace {

// A line of the form, drawn and told to a reader of the screen.
void prompt(int col, int row, char const* text) {
    draw_text(g_frame_buffer, col, row, prompt_colour, text);
    report_question(text);
}

// A line of the form: where it stands and what it says.
struct FormLine {
    int col, row;
    char const* text;
};

// A one-letter question, its lines drawn first, and its answer offered again in the same field until it is one
// of the accepted capitals. An empty answer leaves 0, which is never among them. The screen keeps the question
// for each new attempt; a reader of the screen is told it again, with the letters it takes.
void ask_letter(int col, int row, char& answer, std::string_view accepted, std::initializer_list<FormLine> question) {
    for (FormLine const& line : question) prompt(line.col, line.row, line.text);
    for (;;) {
        report_answer_letters(accepted);
        answer = 1;
        edit_field(col, row, &answer);
        if (accepted.find(answer) != std::string_view::npos) return;
        for (FormLine const& line : question) report_question(line.text);
    }
}

// Zeroes whole pixel rows first to last - 1; the editor's next show makes it visible.
void clear_pixel_rows(int first, int last) {
    std::fill(g_frame_buffer + frame_width * first, g_frame_buffer + frame_width * last, std::uint8_t{0});
}

constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The form's last line, drawn in the highlight colour once the file is written.
constexpr char const closing_line[] = "DCC your application to an op on #zhq!";

}  // namespace

void run_form() {
    AnswerSet answers;

    clear_frame(g_frame_buffer);
    show_frame(g_frame_buffer);
    set_warm_palette();
    drain_keys();
    draw_text(g_frame_buffer, 16, 0, highlight_colour, "ZHQ APP");

    prompt(0, 2, "Enter your nick:");
    edit_field(17, 2, answers.nick);

    // Pixel rows 52 to 59: the middle of text row 3, where each initial's prompt and letter stood.
    ask_letter(17, 3, answers.app_file_name[first_initial_position], letters, {{0, 3, "First initial  :"}});
    clear_pixel_rows(52, 60);
    ask_letter(17, 3, answers.app_file_name[second_initial_position], letters, {{0, 3, "Second initial :"}});
    clear_pixel_rows(52, 60);

    prompt(0, 3, "Your real name :");
    edit_field(17, 3, answers.real_name);
    prompt(0, 4, "Email address  :");
    edit_field(17, 4, answers.email);
    prompt(0, 5, "Age:");
    edit_field(5, 5, answers.age);
    prompt(20, 5, "Sex:");
    edit_field(25, 5, answers.sex);

    ask_letter(15, 7, answers.position[0], "ABCDEF",
               {{0, 7, "What position?"},
                {0, 8, "a) Courier, b) Trader, c) Artist"},
                {0, 9, "d) Site Op, e) HTML Editor, f) Other"}});
    // Pixel rows 120 to 149: the two menu lines and the top of text row 10.
    clear_pixel_rows(120, 150);

    ask_letter(24, 9, answers.experience[0], "YN", {{0, 9, "Do you have experience?"}});
    if (answers.experience[0] == 'Y') {
        prompt(0, 10, "Please explain briefly:");
        edit_field(0, 11, answers.details);
    }
    // Everything under the title melts, from the bottom two pixel rows of its text row down.
    melt_region(g_frame_buffer, 30, 0, 319, 20, 198);

    prompt(0, 2, "Why should you be a member of ZHQ?");
    edit_field(0, 3, answers.qualifications);

    write_application(answers);
    on_application_written();
    draw_text(g_frame_buffer, 0, 12, highlight_colour, closing_line);
    show_frame(g_frame_buffer);
    report_question(closing_line);
    read_key();
    melt_region(g_frame_buffer, 30, 0, 319, 0, 198);
}
