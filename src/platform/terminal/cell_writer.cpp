/*
 * Builds the escape sequences that bring a terminal from one grid of cells to another.
 * cells_update walks the visible cells row by row, skips those already shown, and emits a cursor
 * move or a colour change only where the terminal's state differs from what the next cell needs.
 * Colours pass through colour_parameters, which sends them exactly or as the nearest entry of a
 * 256 or 16 colour palette.
 */
#include "platform/terminal/cell_writer.h"

#include <array>
#include <limits>
#include <optional>

#include "platform/cp437.h"

namespace {

int red_of(std::uint32_t rgb) { return static_cast<int>((rgb >> 16) & 0xff); }
int green_of(std::uint32_t rgb) { return static_cast<int>((rgb >> 8) & 0xff); }
int blue_of(std::uint32_t rgb) { return static_cast<int>(rgb & 0xff); }

// A weighted squared distance, good only for comparing candidates; its largest value, 9 * 255 *
// 255, fits an int.
int distance(std::uint32_t a, std::uint32_t b) {
    int const r = red_of(a) - red_of(b), g = green_of(a) - green_of(b), b2 = blue_of(a) - blue_of(b);
    return 2 * r * r + 4 * g * g + 3 * b2 * b2;  // the eye sees green best, blue least
}

// The PC's 16 text colours in the terminal's order (black, red, green, yellow, blue, magenta, cyan, white,
// then the bright ones), which is how a terminal's own palette approximates them.
constexpr std::array<std::uint32_t, 16> terminal_16 = {
    0x000000, 0xaa0000, 0x00aa00, 0xaa5500, 0x0000aa, 0xaa00aa, 0x00aaaa, 0xaaaaaa,
    0x555555, 0xff5555, 0x55ff55, 0xffff55, 0x5555ff, 0xff55ff, 0x55ffff, 0xffffff,
};

constexpr std::array<int, 6> cube_levels = {0, 95, 135, 175, 215, 255};

std::uint32_t rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// Tries all 240 fixed entries, the colour cube from 16 and the greys from 232, and keeps the first
// of equals. Entries 0 to 15 are left out because terminals let users redefine them. 0xff0000
// gives 16 + 36 * 5 = 196; 0x808080 matches grey 12 exactly and gives 244.
int nearest_256(std::uint32_t colour) {
    int best = 16;
    int best_distance = std::numeric_limits<int>::max();
    auto consider = [&](int index, std::uint32_t candidate) {
        int const d = distance(colour, candidate);
        if (d < best_distance) {
            best_distance = d;
            best = index;
        }
    };
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                consider(16 + 36 * r + 6 * g + b, rgb(cube_levels[r], cube_levels[g], cube_levels[b]));
    for (int grey = 0; grey < 24; ++grey) {
        int const level = 8 + 10 * grey;
        consider(232 + grey, rgb(level, level, level));
    }
    return best;
}

// The strict comparison keeps the lower index when two entries are equally near.
int nearest_16(std::uint32_t colour) {
    int best = 0;
    for (int index = 1; index < 16; ++index) {
        if (distance(colour, terminal_16[index]) < distance(colour, terminal_16[best])) best = index;
    }
    return best;
}

}  // namespace

// Terminals count from 1 and take the row first, so column 4, row 2 becomes 3;5.
std::string move_to(int column, int row) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

std::string colour_parameters(std::uint32_t colour, bool background, ColourDepth depth) {
    switch (depth) {
    case ColourDepth::direct:
        return std::string(background ? "48;2;" : "38;2;") + std::to_string(red_of(colour)) + ";" +
               std::to_string(green_of(colour)) + ";" + std::to_string(blue_of(colour));
    case ColourDepth::indexed_256:
        return std::string(background ? "48;5;" : "38;5;") + std::to_string(nearest_256(colour));
    case ColourDepth::indexed_16: {
        int const index = nearest_16(colour);
        // The bright half has its own codes, 90 to 97 for text and 100 to 107 for backgrounds:
        // index 9 as a background is 40 + 60 + 1 = 101.
        int const base = (background ? 40 : 30) + (index >= 8 ? 60 : 0);
        return std::to_string(base + index % 8);
    }
    }
    return {};
}

// A null `shown` means nothing is known to be on the terminal, so every visible cell is written.
// The colours are not reset at the end, and each call states them afresh with its first written
// cell.
std::string cells_update(CellGrid const* shown, CellGrid const& wanted, Placement const& placement, ColourDepth depth) {
    std::string out;
    int cursor_column = -1, cursor_row = -1;  // where the terminal's cursor is, as far as this update knows
    std::string foreground, background;       // the colours in force, as parameters; none set yet
    // A cell's colours as parameters, looked up again only when they differ from the last cell's.
    std::string fg, bg;
    // Empty at first, which equals no colour, so the first written cell looks up both. The cache
    // matters because a 256-colour lookup compares 240 entries.
    std::optional<std::uint32_t> fg_rgb, bg_rgb;
    for (int row = 0; row < placement.visible_height; ++row) {
        for (int column = 0; column < placement.visible_width; ++column) {
            Cell const& cell = wanted.at(column, row);
            if (shown && shown->at(column, row) == cell) continue;
            int const at_column = placement.column + column, at_row = placement.row + row;
            // Neighbouring changed cells need no move, since the last character left the cursor
            // there; a skipped cell or a new row breaks the run.
            if (at_column != cursor_column || at_row != cursor_row) out += move_to(at_column, at_row);
            if (cell.foreground != fg_rgb) {
                fg = colour_parameters(cell.foreground, false, depth);
                fg_rgb = cell.foreground;
            }
            if (cell.background != bg_rgb) {
                bg = colour_parameters(cell.background, true, depth);
                bg_rgb = cell.background;
            }
            // Compares the parameters rather than the RGB values: two colours that round to the
            // same palette entry need no new sequence. Only the part that changed is sent, with
            // the semicolon only when both did.
            if (fg != foreground || bg != background) {
                out += "\x1b[" + (fg != foreground ? fg : std::string()) +
                       (fg != foreground && bg != background ? ";" : "") + (bg != background ? bg : std::string()) +
                       "m";
                foreground = fg;
                background = bg;
            }
            append_utf8(out, cell.character);
            // Counts on each character taking exactly one column. After the last column this names
            // a place no later cell of the update has, so the next row starts with a move and
            // never depends on the terminal's wrapping.
            cursor_column = at_column + 1;
            cursor_row = at_row;
        }
    }
    return out;
}
