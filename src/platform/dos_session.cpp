#include "platform/dos_session.h"

#include <optional>

#include "platform/cp437.h"
#include "platform/default_palettes.h"
#include "platform/text_screen.h"

namespace {

std::string utf8_to_dos_text(std::string_view utf8) {
    std::string codes;
    std::size_t at = 0;
    while (at < utf8.size()) {
        char32_t character = 0;
        std::size_t const length = decode_utf8(utf8.substr(at), character);
        at += length == 0 ? 1 : length;
        std::optional<std::uint8_t> const code =
            length == 0 || character < 32 ? std::nullopt : unicode_to_cp437(character);
        codes += static_cast<char>(code.value_or('?'));
    }
    return codes;
}

}  // namespace

std::string dos_prompt(std::string_view working_directory) { return utf8_to_dos_text(working_directory) + ">"; }

std::string dos_command_line(std::string_view working_directory, std::string_view command) {
    return dos_prompt(working_directory) + utf8_to_dos_text(command) + "\r\n";
}

Machine screen_after_run(Machine const& last, std::string_view working_directory) {
    Machine after = last;
    if (after.mode != text_mode) {  // as a mode set to text mode leaves it
        after.mode = text_mode;
        after.dac = default_palette(text_mode);
        blank_text_screen(after);
        after.cursor = 0;
    }
    // The command interpreter begins each prompt with a line break of its own.
    teletype(after, "\r\n" + dos_prompt(working_directory));
    return after;
}
