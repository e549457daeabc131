#pragma once
// The 80x25 text screen as character cells: each code as the Unicode character it shows, its colours through
// the DAC as the monitor shows them, a blinking character hidden while the blink is off.

#include "platform/display/vga_display.h"
#include "platform/machine_state.h"
#include "platform/terminal/cell_writer.h"
#include "platform/text_screen.h"

CellGrid text_screen_cells(Machine const& machine, TextBlink blink);
