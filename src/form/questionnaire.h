#pragma once
// The questionnaire: every question through the field editor, the application file, the closing line.

// Runs the form on the graphics screen the intro leaves: asks the questions in the warm palette, writes the
// application file, shows the closing line until a key is pressed, and melts the screen away.
void run_form();
