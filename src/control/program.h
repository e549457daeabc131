#pragma once
// The program's skeleton: its four stages in their fixed order.

// Runs start_up, run_intro, run_form and shut_down, each once, and returns 0, the exit code.
int program_main();

// Obtains the three blocks (or prints the memory message and exits with code 1), then hands the text screen
// over to the program: banner, cursor and screen saved, light grey faded out.
void start_up();

// Gives the text screen back (text mode, screen and cursor restored, faded in, closing message), then releases
// the blocks and discards waiting keys.
void shut_down();
