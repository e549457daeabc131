#include "platform/dos_session.h"

#include "platform/cp437.h"
#include "platform/default_palettes.h"
#include "platform/text_screen.h"

std::string dos_prompt(std::string_view working_directory) { return utf8_to_cp437(working_directory) + ">"; }

std::string dos_command_line(std::string_view working_directory, std::string_view command) {
    return dos_prompt(working_directory) + utf8_to_cp437(command) + "\r\n";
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
