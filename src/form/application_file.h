#pragma once
// The answers of the form and the application file they are written to.

// Field buffers for the editor, each set up with its capacity in the first byte and zeros elsewhere. The
// initials are typed straight into positions 6 and 7 of the file name, so they name the file.
struct AnswerSet {
    char app_file_name[13] = "zhq96-  .app";
    char nick[23] = {22};
    char real_name[23] = {22};
    char email[23] = {22};
    char age[3] = {2};
    char sex[2] = {1};
    char position[1] = {1};    // "A" to "F" once the form has accepted it
    char experience[2] = {1};  // "Y" or "N" once the form has accepted it
    char details[81] = {80};
    char qualifications[321] = {0};  // a capacity of 0 stands for 320
};

inline constexpr int first_initial_position = 6;
inline constexpr int second_initial_position = 7;

// Writes the application as DOS text to the file named by app_file_name in the current directory, replacing
// one of that name only once the new one is complete. If the file cannot be written whole, whatever had the
// name stays as it was and the program ends with the "could not be created" message and code 1.
void write_application(AnswerSet const& answers);
