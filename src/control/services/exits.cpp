#include "control/services/exits.h"

#include "control/services/text_handover.h"
#include "platform/pc.h"

namespace {

// Closing after the file is written skips what is left: the text screen comes back at once, without the fade
// (nothing more once it is back), and the program ends.
void end_at_once() {
    finish_text_screen_at_once();
    exit_program(0);
}

}  // namespace

void abort_to_dos(std::string_view message, int code) {
    // The program is ending: a close asked for now has nothing left to cancel, and must not put its own
    // message in place of this one.
    set_close_handler(nullptr);
    set_video_mode(text_mode);
    print_dos_text(message);
    exit_program(code);
}

void cancel_application() { abort_to_dos("\nWhat, no app??\r\n", 0); }

void drain_keys() {
    while (key_waiting()) read_key();
}

void close_cancels_application() { set_close_handler(cancel_application); }

void on_application_written() { set_close_handler(end_at_once); }
