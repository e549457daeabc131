/*
 * Takes the program through its stages, with three global memory blocks obtained before the first
 * and released after the last.
 */
#include "control/program.h"

#include "control/services/exits.h"
#include "control/services/memory_blocks.h"
#include "control/services/text_handover.h"
#include "form/questionnaire.h"
#include "intro/title_intro.h"
#include "platform/pc.h"

int program_main() {
    start_up();
    run_intro();
    run_form();
    shut_down();
    return 0;
}

void start_up() {
    close_cancels_application();
    // All three requests are made before any is tested, as one failure message covers them all.
    g_screen_save = obtain_block(screen_save_bytes);
    g_frame_buffer = obtain_block(frame_buffer_bytes);
    g_texture = obtain_block(texture_bytes);
    if (!g_screen_save || !g_frame_buffer || !g_texture) {
        print_dos_text("Not enough free mem for app!\r\n");
        // Does not return, so the stages never see a null block; those already obtained are left
        // for run_program to release.
        exit_program(1);
    }
    hand_over_text_screen();
}

void shut_down() {
    // Comes first, while the blocks are still held.
    take_back_text_screen();
    release_block(g_screen_save);
    release_block(g_frame_buffer);
    release_block(g_texture);
    drain_keys();
}
