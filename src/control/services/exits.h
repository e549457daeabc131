#pragma once
// The ways off the program's straight line, and the key handling every stage shares. Stages call these; the
// stage order itself lives elsewhere, so no stage includes the file that calls it.

#include <string_view>

// The early exit while the graphics screen is up: text mode (cleared), the message, then the end.
[[noreturn]] void abort_to_dos(std::string_view message, int code);

// Esc in a field, or a close before the file is written: no application, and code 0.
[[noreturn]] void cancel_application();

// Reads and discards every key waiting in the buffer.
void drain_keys();

// From the start until the file is written, closing the window cancels the application as Esc in a field does.
void close_cancels_application();

// Called by the form once the application file is written: from then on, closing the window finishes the
// program at once instead of cancelling the application; once the text screen is back, it just ends it.
void on_application_written();
