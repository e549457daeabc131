#include "control/services/text_handover.h"

#include <cstdint>
#include <string_view>

#include "control/services/memory_blocks.h"
#include "platform/pc.h"

namespace {

// ÷ (0xF6) and ² (0xFD) with the grave accent, commas, dots and quotes draw the wave around the name.
constexpr std::string_view banner =
    "\r\n"
    "\t   ,\xF6\xFD\x60\xFD\xF6,    zElVO          hAnTY         qUrEX  ,\xF6\x60\xFD\xF6,\r\n"
    "\t   \x60\xF6,.  \x60\xFD\xF6,       ,\xF6\xFD'\xFD\xF6,        ,\xF6\xFD'\xFD\xF6,       ,\xFD .,\xF6\x60\r\n"
    "\t            \x60\xFD\xF6,.,\xF6\xFD'     \x60\xFD\xF6,..,\xF6\xFD'     \x60\xFD\xF6,.,\xF6\xFD'\r\n";

constexpr std::string_view closing_message = "\nDCC your application to an op on #zhq!\r\n";

// DAC entry 7 is the colour of ordinary DOS text; nothing else is faded, so other colours stay visible.
constexpr std::uint8_t text_grey_entry = 7;
constexpr std::uint8_t text_grey_level = 42;

std::uint16_t g_saved_cursor = 0;
bool g_given_back = false;  // the text screen is back whole, and the closing message said

// One step of a fade lasts two retraces.
void show_text_grey(std::uint8_t level) {
    wait_retrace();
    set_dac_entry(text_grey_entry, level, level, level);
    wait_retrace();
}

void restore_text_screen() {
    set_video_mode(text_mode);
    set_dac_entry(text_grey_entry, 0, 0, 0);
    set_cursor(g_saved_cursor);
    write_text_memory(g_screen_save);
}

}  // namespace

void hand_over_text_screen() {
    g_given_back = false;
    print_dos_text(banner);
    g_saved_cursor = get_cursor();
    read_text_memory(g_screen_save);
    for (int level = text_grey_level - 1; level >= 0; --level) show_text_grey(static_cast<std::uint8_t>(level));
}

void take_back_text_screen() {
    restore_text_screen();
    for (int level = 1; level <= text_grey_level; ++level) show_text_grey(static_cast<std::uint8_t>(level));
    print_dos_text(closing_message);
    g_given_back = true;
}

void finish_text_screen_at_once() {
    if (g_given_back) return;
    restore_text_screen();
    set_dac_entry(text_grey_entry, text_grey_level, text_grey_level, text_grey_level);
    print_dos_text(closing_message);
    g_given_back = true;
}
