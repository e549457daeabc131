#pragma once

// The questionnaire: every question through the field editor, the application file, the closing line.
void run_form();
