#pragma once
// The program's skeleton: its four stages in their fixed order, and every way it ends.

#include <string_view>

// Runs start_up, run_intro, run_form and shut_down, each once, and returns 0, the exit code.
int program_main();

// Obtains the three blocks (or prints the memory message and exits with code 1), then hands the text screen
// over to the program: banner, cursor and screen saved, light grey faded out.
void start_up();

// Gives the text screen back (text mode, screen and cursor restored, faded in, closing message), then releases
// the blocks and discards waiting keys.
void shut_down();

// The early exit while the graphics screen is up: text mode (cleared), the message, then the end.
[[noreturn]] void abort_to_dos(std::string_view message, int code);

// Reads and discards every key waiting in the buffer.
void drain_keys();

// Called by the form once the application file is written: from then on, closing the window finishes the
// program at once instead of cancelling the application.
void on_application_written();
