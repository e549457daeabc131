#pragma once
// The DOS session around the program, as a user who started it from the prompt sees it: the prompt and the
// command before it runs, and the prompt again under its last text once it has ended.

#include <string>
#include <string_view>

#include "platform/machine_state.h"

// The command interpreter's prompt for this working directory (UTF-8), as DOS output: the directory, then
// ">". Characters that code page 437 lacks show as "?".
std::string dos_prompt(std::string_view working_directory);

// The text the session shows before the program starts: the prompt, the command typed after it (UTF-8), and
// the Enter that started it, so the cursor stands at the start of the next line.
std::string dos_command_line(std::string_view working_directory, std::string_view command);

// The screen once the program has ended: its last text screen with a line break and the prompt, as the
// command interpreter writes them, the cursor after the prompt. A program that ended in graphics mode leaves
// a cleared text screen.
Machine screen_after_run(Machine const& last, std::string_view working_directory);
