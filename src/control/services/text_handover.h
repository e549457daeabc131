#pragma once
// The user's DOS text screen, kept while the program has the graphics screen and given back at the end.

// Prints the banner, saves the cursor and the screen, and fades light grey text to black.
void hand_over_text_screen();

// Back to text mode with the saved screen and cursor, light grey faded in, and the closing message.
void take_back_text_screen();

// The closing half without the fade, for a program that must end now: text mode, screen, cursor and light grey
// back, and the closing message. Nothing once the text screen is back whole, its message said.
void finish_text_screen_at_once();
