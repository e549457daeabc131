/*
 * Wraps a message into lines and paints them into a pixel box of its own, placed over the
 * picture's bottom left. lay_out_notice first picks a whole-number scale, derives from it how many
 * columns and lines fit, and has wrap_notice break the text to that size. Layout is done in font
 * pixels and multiplied by the scale at the end, so box and glyphs stay aligned.
 */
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

std::vector<std::string> wrap_notice(std::string_view text, std::size_t columns, std::size_t most_lines) {
    std::vector<std::string> lines;
    if (columns == 0 || most_lines == 0) return lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t const space = text.find(' ', at);
        std::string_view word = text.substr(at, space == std::string_view::npos ? text.size() - at : space - at);
        // Moves past the word and its space before the word is cut below, which shortens the view.
        // After the last word this passes the end, which ends the loop.
        at += word.size() + 1;
        // The extra 1 is the joining space. Doubled spaces give empty words, which add a space
        // within a line but none at its start.
        if (!line.empty() && line.size() + 1 + word.size() <= columns) {
            (line += ' ') += word;
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        line.clear();
        // A word longer than a line, such as a long path, is cut where the line is full.
        while (word.size() > columns) {
            lines.emplace_back(word.substr(0, columns));
            word.remove_prefix(columns);
        }
        // The rest of a cut word stays open for more: 25 characters in 10 columns give two full
        // lines, and the last 5 start this one.
        line = word;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    if (lines.size() > most_lines) {
        // The reason comes last: keep the beginning and the end, and say where lines were left out.
        std::vector<std::string> kept(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(most_lines - 1));
        kept.push_back(lines.back());
        // Five lines with room for three become the first, the dots and the fifth. With room for
        // one, only the last line remains.
        if (most_lines >= 2) kept[most_lines - 2] = std::string(std::min<std::size_t>(3, columns), '.');
        lines = std::move(kept);
    }
    return lines;
}

Notice lay_out_notice(std::string_view text, PixelRect target) {
    Notice notice;
    // Each line is about an eighteenth of the picture's height: readable, and small beside it.
    int const scale = std::max(1, target.height / (18 * (glyph_height + 2 * padding_y)));
    // With 14-row glyphs, a 1440x1080 target gives scale 1080 / 360 = 3, so 480 - 8 - 8 = 464 font
    // pixels across, or 58 columns.
    int const room_x = target.width / scale - 2 * margin - 2 * padding_x;
    int const room_y = target.height / scale - 2 * margin - 2 * padding_y;
    // Held at 0 because a negative room would turn into a huge unsigned count; 0 makes wrap_notice
    // return no lines.
    auto const columns = static_cast<std::size_t>(std::max(0, room_x / glyph_width));
    auto const most_lines = static_cast<std::size_t>(std::max(0, room_y / glyph_height));
    std::vector<std::string> const lines = wrap_notice(text, columns, most_lines);
    if (lines.empty()) return notice;
    std::size_t longest = 0;
    for (std::string const& line : lines) longest = std::max(longest, line.size());
    int const width = static_cast<int>(longest) * glyph_width + 2 * padding_x;
    int const height = static_cast<int>(lines.size()) * glyph_height + 2 * padding_y;
    // The area is in output coordinates, while the pixels below are counted from the box's own
    // corner.
    notice.area = {target.x + margin * scale, target.y + target.height - (margin + height) * scale, width * scale,
                   height * scale};
    notice.pixels.assign(static_cast<std::size_t>(notice.area.width) * notice.area.height,
                         0xFF000000u | notice_box_colour);
    FontBytes const& font = font_8x14();
    for (std::size_t l = 0; l < lines.size(); ++l) {
        for (std::size_t i = 0; i < lines[l].size(); ++i) {
            auto const code = static_cast<std::uint8_t>(lines[l][i]);
            for (int row = 0; row < glyph_height; ++row) {
                std::uint8_t const bits = font[glyph_bytes * code + static_cast<std::size_t>(row)];
                for (int column = 0; column < glyph_width; ++column) {
                    // Bit 7 is the leftmost pixel; clear bits keep the box colour already filled
                    // in.
                    if (!((bits >> (7 - column)) & 1)) continue;
                    int const x = (padding_x + static_cast<int>(i) * glyph_width + column) * scale;
                    int const y = (padding_y + static_cast<int>(l) * glyph_height + row) * scale;
                    for (int dy = 0; dy < scale; ++dy) {
                        // One font pixel becomes a scale x scale square. The box was sized from
                        // the longest line, so these stores stay inside it.
                        std::fill_n(notice.pixels.begin() + (y + dy) * notice.area.width + x, scale,
                                    0xFF000000u | notice_text_colour);
                    }
                }
            }
        }
    }
    return notice;
}
