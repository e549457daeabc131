#pragma once

// The intro: graphics start, the growing title between plasma panels until a key, then the melts.
void run_intro();
