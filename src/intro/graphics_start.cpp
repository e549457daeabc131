/*
 * Enters graphics mode and fills the background texture, tabulating cosines by row and sines by
 * index difference first, so 65536 entries need only 256 + 511 evaluations.
 */
#include "intro/graphics_start.h"

#include <array>

#include "control/services/memory_blocks.h"
#include "graphics/frame_buffer.h"
#include "graphics/palettes.h"
#include "graphics/text_renderer.h"
#include "intro/extended_degrees.h"
#include "platform/pc.h"

void init_graphics() {
    set_video_mode(graphics_mode);
    g_font_glyphs = get_font_8x14();
    set_cool_palette();
    clear_frame(g_frame_buffer);
    build_texture(g_texture);
}

void build_texture(std::uint8_t* texture) {
    // Every angle is a whole number of degrees: cos(3i) for each row, sin(i - j) for i - j from -255 to 255.
    std::array<Extended, texture_side> row_cosines;
    // Slot d + 255 holds sin(d): d = -255 lands in slot 0, d = 255 in slot 510.
    std::array<Extended, 2 * texture_side - 1> difference_sines;
    for (int i = 0; i < texture_side; ++i) row_cosines[i] = cosine_of_degrees(static_cast<std::int16_t>(3 * i));
    for (int d = 1 - texture_side; d < texture_side; ++d) {
        difference_sines[d + texture_side - 1] = sine_of_degrees(static_cast<std::int16_t>(d));
    }
    std::array<Extended, texture_side> columns;
    for (int j = 0; j < texture_side; ++j) columns[j] = Extended{j};
    Extended const sixty_eight{68};
    for (int i = 0; i < texture_side; ++i) {
        for (int j = 0; j < texture_side; ++j) {
            Extended const u = divide_by<100>(row_cosines[i] * columns[j]);
            Extended const w = difference_sines[i - j + texture_side - 1];
            Extended const v = (u + w) * sixty_eight;
            // The cast keeps the value modulo 256: i = 0, j = 255 gives (2.55 + 0.966) * 68 =
            // 239.08, stored as 239 and read back signed as -17.
            texture[texture_side * i + j] = static_cast<std::uint8_t>(truncate_towards_zero(v));
        }
    }
}
