#include "intro/title_intro.h"

#include <array>
#include <cstdint>

#include "control/services/exits.h"
#include "control/services/memory_blocks.h"
#include "graphics/frame_buffer.h"
#include "graphics/smoothing.h"
#include "graphics/text_renderer.h"
#include "intro/graphics_start.h"
#include "intro/plasma.h"
#include "platform/pc.h"

namespace {

struct TitleLine {
    char const* text;  // 17 characters
    std::uint8_t colour;
};

// The group's name growing from the acronym, one text row each from cell (11, 0) down, dimmest first.
constexpr std::array<TitleLine, 8> title_frames = {{
    {"       ZHQ       ", 10},
    {"      ZeHQu      ", 14},
    {"     ZelHQur     ", 19},
    {"    ZelHanQur    ", 26},
    {"   ZelvHanQure   ", 32},
    {"  ZelvoHanQurex  ", 41},
    {" ZelvoHantyQurex ", 68},
    {"Zelvo Hanty Qurex", 127},
}};
constexpr int title_column = 11;

void draw_title() {
    for (int row = 0; row < static_cast<int>(title_frames.size()); ++row) {
        draw_text(g_frame_buffer, title_column, row, title_frames[row].colour, title_frames[row].text);
    }
}

// The left, right and bottom panels melt one after the other, then the title. The areas are wider than the
// panels and take in the title's outermost columns.
void melt_panels_and_title() {
    melt_region(g_frame_buffer, 20, 4, 90, 13, 98);
    melt_region(g_frame_buffer, 20, 222, 308, 14, 98);
    melt_region(g_frame_buffer, 20, 64, 245, 118, 198);
    melt_region(g_frame_buffer, 35, 87, 223, 5, 120);
}

}  // namespace

void run_intro() {
    init_graphics();
    draw_title();
    drain_keys();  // keys typed while the texture was built do not end the intro
    // The frame counter wraps from 32766 to -32768, 16 degrees on; the animation repeats every 32768 frames.
    std::int16_t a = 0;
    while (!key_waiting()) {
        draw_plasma_frame(g_frame_buffer, g_texture, a);
        wait_retrace();
        show_frame(g_frame_buffer);
        a = static_cast<std::int16_t>(a + 2);
    }
    read_key();
    melt_panels_and_title();
}
