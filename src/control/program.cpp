#include "control/program.h"

#include "control/memory_blocks.h"
#include "control/text_handover.h"
#include "form/questionnaire.h"
#include "intro/title_intro.h"
#include "platform/pc.h"

namespace {

// Closing the window before the file is written cancels the application, as Esc in a field does.
void cancel_application() { abort_to_dos("\nWhat, no app??\r\n", 0); }

// Closing it afterwards skips what is left: the text screen comes back at once, without the fade.
void finish_at_once() {
    finish_text_screen_at_once();
    exit_program(0);
}

}  // namespace

int program_main() {
    start_up();
    run_intro();
    run_form();
    shut_down();
    return 0;
}

void start_up() {
    set_close_handler(cancel_application);
    // All three requests are made before any is tested, as one failure message covers them all.
    g_screen_save = obtain_block(screen_save_bytes);
    g_frame_buffer = obtain_block(frame_buffer_bytes);
    g_texture = obtain_block(texture_bytes);
    if (!g_screen_save || !g_frame_buffer || !g_texture) {
        print_dos_text("Not enough free mem for app!\r\n");
        exit_program(1);
    }
    hand_over_text_screen();
}

void shut_down() {
    take_back_text_screen();
    release_block(g_screen_save);
    release_block(g_frame_buffer);
    release_block(g_texture);
    drain_keys();
}

void abort_to_dos(std::string_view message, int code) {
    set_video_mode(text_mode);
    print_dos_text(message);
    exit_program(code);
}

void on_application_written() { set_close_handler(finish_at_once); }

void drain_keys() {
    while (key_waiting()) read_key();
}
