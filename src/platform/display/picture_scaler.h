#pragma once
// The window's picture scaled on the CPU the way the GPU path scales it: each picture pixel enlarged by whole
// factors with sharp edges, the enlargement then filtered linearly onto the 4:3 target, the rest black.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/display/vga_display.h"

// `changes`: the output still holds what the scaler drew into it last, so only what changed is drawn again.
enum class Redraw { all, changes };

class PictureScaler {
public:
    // Draws the picture through the palette into an output of 0xFFRRGGBB pixels, pitch in pixels. Returns the
    // parts of the output drawn, valid until the next draw: all of it, or a rectangle around each area of
    // picture pixels that changed (areas apart from each other drawn apart), or nothing.
    std::vector<PixelRect> const& draw(IndexedPicture const& picture, RgbPalette const& palette, Redraw redraw,
                                       std::uint32_t* output, int output_width, int output_height,
                                       std::ptrdiff_t pitch);

    // What the plan, made again when a size changes, and the changes since the last draw are made of.

    // An output pixel along a line: the picture pixel `first`, mixed with `second` by weight / 256.
    struct Sample {
        int first = 0;
        int second = 0;
        std::uint32_t weight = 0;
        bool operator==(Sample const&) const = default;
    };

    // How a picture pixel spreads across a target row: its unmixed run from `start`, and at `mixed_at`, just
    // after it, the column that mixes it with the next pixel by weight / 256 (0 when no column does).
    struct Spread {
        int start = 0;
        int mixed_at = 0;
        std::uint32_t weight = 0;
    };

    // Columns [begin, end) of a row.
    struct Columns {
        int begin = 0;
        int end = 0;
        bool empty() const { return begin >= end; }
        Columns joined(Columns other) const {
            if (empty()) return other;
            if (other.empty()) return *this;
            return {std::min(begin, other.begin), std::max(end, other.end)};
        }
    };

private:
    // Picture rows [top, bottom) of these columns, changed since the last draw.
    struct Area {
        Columns columns;
        int top = 0, bottom = 0;
    };

    void plan(int picture_width, int picture_height, int output_width, int output_height);
    bool note_changes(IndexedPicture const& picture, RgbPalette const& palette, bool all);
    void gather_changed_areas();
    void enclose_all_changes();
    void draw_row(IndexedPicture const& picture, Sample const& row, Columns columns, std::uint32_t* out);
    Columns target_columns(Columns picture_columns) const;

    int m_picture_width = 0, m_picture_height = 0;
    int m_output_width = 0, m_output_height = 0;
    PixelRect m_target;
    std::vector<Spread> m_spreads;  // one per picture column
    int m_longest_run = 1;
    bool m_mixes_columns = false;
    std::vector<Sample> m_rows;                   // one per target row
    RgbPalette m_palette{};                       // the palette drawn last, opaque
    std::vector<std::uint8_t> m_pixels;           // the picture drawn last
    std::vector<std::vector<Columns>> m_changed;  // per picture row, the runs of columns changed since then
    std::vector<Area> m_areas;                    // those runs gathered (some left empty by a join)
    std::vector<PixelRect> m_drawn;               // what the last draw drew
    std::vector<std::uint32_t> m_line;  // a picture row in colour, mixed with the next where the target row says
    std::vector<std::uint32_t> m_row;   // that row across the target
};
