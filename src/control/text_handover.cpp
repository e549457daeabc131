/*
 * Defines the text-screen calls with empty bodies, so calling them changes nothing.
 */
#include "control/text_handover.h"

void hand_over_text_screen() {}

void take_back_text_screen() {}
void finish_text_screen_at_once() {}
