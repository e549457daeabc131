#pragma once
// What the process needs from the operating system before anything else runs.

#include <string>
#include <vector>

// From here on SIGINT, SIGTERM and SIGHUP (the terminal went away) ask the program to close, whenever they
// come; one that the caller had ignored (as nohup does) stays ignored. A second signal of the same kind ends
// the process outright, as that signal does, after removing a named temporary file it would leave behind. A pipe that nobody reads and a file grown past the user's size limit fail the write
// instead of ending the process.
void catch_close_signals();

// Opens each of the standard descriptors 0 to 2 that the caller left closed on /dev/null, so that no file the
// program opens takes one of their numbers and receives its standard output. False, with errno, if it cannot.
bool open_closed_standard_descriptors();

// The arguments as UTF-8, the program's name first: argv itself on POSIX; on Windows the UTF-16 command line.
std::vector<std::string> command_line_arguments(int argc, char** argv);

// Started from the desktop rather than a prompt, the current folder becomes the one where the user looks for
// the file (Windows: Documents, and a console the program was given goes). A headless run, or one whose
// standard streams go to a file or a pipe, never counts as started from the desktop. Nothing on POSIX, whose
// desktop entry starts it in the home directory.
void settle_where_the_user_looks(bool headless);

// What --help says of the exit codes of an interruption, and of where the application is written, as this
// system has them.
char const* interrupted_exit_codes_help();
char const* application_place_help();
