#pragma once

// The intro: graphics start, the growing title between plasma panels until a key, then the melts. Returns with
// mode 0x13, the cool palette and the melted picture still on the screen.
void run_intro();
