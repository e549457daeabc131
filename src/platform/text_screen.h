#pragma once
// The 80x25 colour text screen as DOS writes to it, and as the user reads it.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine_state.h"

inline constexpr int text_columns = 80;
inline constexpr int text_rows = 25;
inline constexpr std::uint8_t light_grey_on_black = 0x07;

// Spaces in light grey on black.
void blank_text_screen(Machine& machine);

// Writes text at the cursor as DOS string output does: CR, LF, TAB (to the next multiple of 8), BS and BEL
// move or do nothing; other codes are written keeping the cell's attribute. Scrolls at the bottom row.
void teletype(Machine& machine, std::string_view text);

// The 25 rows as UTF-8 lines without trailing spaces, each ended by "\n".
std::string text_screen_dump(Machine const& machine);
