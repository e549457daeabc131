#include "platform/display/notice.h"

#include <algorithm>

#include "platform/font_8x14.h"

namespace {

constexpr int glyph_width = 8;
constexpr int glyph_height = static_cast<int>(glyph_bytes);
constexpr int padding_x = 4;  // font pixels between the box's edge and the text
constexpr int padding_y = 3;
constexpr int margin = 4;  // font pixels between the picture's edge and the box

}  // namespace

Notice lay_out_notice(std::string_view text, PixelRect target) {
    Notice notice;
    // The box is about an eighteenth of the picture's height: readable, and small beside it.
    int const scale = std::max(1, target.height / (18 * (glyph_height + 2 * padding_y)));
    int const room = target.width / scale - 2 * margin - 2 * padding_x;
    int const characters = std::clamp(static_cast<int>(text.size()), 0, std::max(0, room / glyph_width));
    if (characters == 0) return notice;
    int const width = characters * glyph_width + 2 * padding_x;
    int const height = glyph_height + 2 * padding_y;
    notice.area = {target.x + margin * scale, target.y + target.height - (margin + height) * scale, width * scale,
                   height * scale};
    notice.pixels.assign(static_cast<std::size_t>(notice.area.width) * notice.area.height,
                         0xFF000000u | notice_box_colour);
    FontBytes const& font = font_8x14();
    for (int i = 0; i < characters; ++i) {
        auto const code = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
        for (int row = 0; row < glyph_height; ++row) {
            std::uint8_t const bits = font[glyph_bytes * code + static_cast<std::size_t>(row)];
            for (int column = 0; column < glyph_width; ++column) {
                if (!((bits >> (7 - column)) & 1)) continue;
                int const x = (padding_x + i * glyph_width + column) * scale;
                int const y = (padding_y + row) * scale;
                for (int dy = 0; dy < scale; ++dy) {
                    std::fill_n(notice.pixels.begin() + (y + dy) * notice.area.width + x, scale,
                                0xFF000000u | notice_text_colour);
                }
            }
        }
    }
    return notice;
}
