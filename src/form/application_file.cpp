#include "form/application_file.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/services/exits.h"
#include "platform/pc.h"

namespace {

constexpr std::string_view cannot_create_message =
    "\nApp could not be created!\r\nCheck HD space and write-protect tabs.\r\n";

// An answer's text: its bytes up to the first 0, or all of them when it has none (as position).
std::string_view text_of(std::span<char const> answer) {
    std::string_view const bytes(answer.data(), answer.size());
    return bytes.substr(0, bytes.find('\0'));
}

// Characters first to first + count - 1 of an answer; empty or shorter where its text ends before them.
std::string_view piece_of(std::span<char const> answer, std::size_t first, std::size_t count) {
    std::string_view const text = text_of(answer);
    return first < text.size() ? text.substr(first, count) : std::string_view{};
}

std::string_view job_name(char position) {
    switch (position) {
    case 'A': return "Courier";
    case 'B': return "Trader";
    case 'C': return "Artist";
    case 'D': return "Site Op";
    case 'E': return "HTML Editor";
    case 'F': return "Other";
    default: return "";  // the form accepts no other position
    }
}

std::vector<std::string> application_lines(AnswerSet const& answers) {
    auto line = [](std::string_view label, std::string_view text) { return std::string(label) += text; };
    std::vector<std::string> lines = {
        "ZHQ Applicant",
        "-------------",
        line(" NiCK: ", text_of(answers.nick)),
        line(" NaME: ", text_of(answers.real_name)),
        line("EMaiL: ", text_of(answers.email)),
        line("  aGE: ", text_of(answers.age)),
        line("  SeX: ", text_of(answers.sex)),
        line("  JoB: ", job_name(answers.position[0])),
        line("Experience? ", text_of(answers.experience)),
    };
    if (answers.experience[0] == 'Y') {
        lines.push_back(line("Details: ", piece_of(answers.details, 0, 40)));
        lines.push_back(line("         ", piece_of(answers.details, 40, 40)));
    }
    lines.emplace_back("Qualifications:");
    for (std::size_t k = 0; k < 8; ++k) lines.push_back(line("     ", piece_of(answers.qualifications, 40 * k, 40)));
    return lines;
}

}  // namespace

void write_application(AnswerSet const& answers) {
    // The line ends are the CR LF written here on every system.
    std::string text;
    for (std::string const& line : application_lines(answers)) text += line + "\r\n";
    char const* const name = answers.app_file_name;
    if (!write_whole_file(name, text)) abort_to_dos(cannot_create_message, 1);
    report_file_written(name);
}
