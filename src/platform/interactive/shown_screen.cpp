/*
 * With nothing recorded yet the display counts as out of date; in graphics mode a change of cursor
 * or blink alone asks for no redraw.
 */
#include "platform/interactive/shown_screen.h"

bool ShownScreen::out_of_date(Machine const& machine, TextBlink blink) const {
    if (!m_shown) return true;
    if (machine.mode != m_shown->mode || machine.dac != m_shown->dac) return true;
    return machine.mode != graphics_mode && (machine.cursor != m_shown->cursor || blink != m_shown->blink);
}

void ShownScreen::shown(Machine const& machine, TextBlink blink) {
    m_shown = State{machine.mode, machine.dac, machine.cursor, blink};
}
