#pragma once
// The single-line field editor: a row of underscores on the text grid that the applicant types an answer into.

// Edits the field whose first position is the text cell (col, row); position p is the cell (col + p, row), so a
// long field continues on the following rows. On entry buffer[0] holds the capacity (1 to 127, 0 meaning 320)
// and every other byte the field can use is 0; on return the typed text starts at buffer[0] and ends at the
// first 0 byte. A capacity-1 field takes only letters, as capitals. Returns on Enter; Esc ends the program
// with code 0.
void edit_field(int col, int row, char* buffer);
