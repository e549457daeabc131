#include "platform/display/picture_scaler.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

using Sample = PictureScaler::Sample;
using Spread = PictureScaler::Spread;
using Columns = PictureScaler::Columns;

constexpr std::uint32_t whole_weight = 256;
constexpr std::uint32_t opaque_black = 0xFF000000u;

std::int64_t floor_divide(std::int64_t numerator, std::int64_t denominator) {
    std::int64_t const quotient = numerator / denominator;
    return quotient * denominator > numerator ? quotient - 1 : quotient;
}

// For each of `target` output pixels, what linear filtering takes from a line of `picture` pixels enlarged
// `prescale` times: the two enlarged pixels around the output pixel's centre (held at the line's ends), as the
// picture pixels they repeat.
std::vector<Sample> plan_line(int picture, int prescale, int target) {
    std::int64_t const enlarged = std::int64_t{picture} * prescale;
    std::int64_t const denominator = 2 * std::int64_t{target};
    std::vector<Sample> samples(static_cast<std::size_t>(target));
    for (int i = 0; i < target; ++i) {
        // The centre of output pixel i, in enlarged pixels less half a pixel, is numerator / denominator.
        std::int64_t const numerator = (2 * std::int64_t{i} + 1) * enlarged - target;
        std::int64_t const left = floor_divide(numerator, denominator);
        std::int64_t const remainder = numerator - left * denominator;
        Sample& sample = samples[static_cast<std::size_t>(i)];
        sample.first = static_cast<int>(std::clamp<std::int64_t>(left, 0, enlarged - 1) / prescale);
        sample.second = static_cast<int>(std::clamp<std::int64_t>(left + 1, 0, enlarged - 1) / prescale);
        sample.weight = static_cast<std::uint32_t>((remainder * whole_weight + denominator / 2) / denominator);
        if (sample.weight == whole_weight) sample.first = sample.second;
        if (sample.weight == whole_weight || sample.first == sample.second) sample.weight = 0;
        if (sample.weight == 0) sample.second = sample.first;
    }
    return samples;
}

// The two colours mixed channel by channel, two channels at a time: each product fits its 16 bits.
std::uint32_t mix(std::uint32_t first, std::uint32_t second, std::uint32_t weight) {
    std::uint32_t const keep = whole_weight - weight;
    std::uint32_t const red_blue = (first & 0x00FF00FF) * keep + (second & 0x00FF00FF) * weight + 0x00800080;
    std::uint32_t const alpha_green =
        (first >> 8 & 0x00FF00FF) * keep + (second >> 8 & 0x00FF00FF) * weight + 0x00800080;
    return (red_blue >> 8 & 0x00FF00FF) | (alpha_green & 0xFF00FF00);
}

// Pixels [begin, end) of the line, each stored `length` times from its run's start, `length` the longest run:
// stores that spill past a run are overwritten by what comes after it. With `mixed`, each pixel is then also
// mixed with the next into the column after its run; where no column mixes them, the next run overwrites it.
template <int length, bool mixed>
void spread_line(std::uint32_t const* line, int begin, int end, Spread const* spreads, std::uint32_t* out) {
    for (int p = begin; p < end; ++p) {
        std::fill_n(out + spreads[p].start, length, line[p]);
        if (mixed) out[spreads[p].mixed_at] = mix(line[p], line[p + 1], spreads[p].weight);
    }
}

template <bool mixed>
void spread_line(std::uint32_t const* line, int begin, int end, Spread const* spreads, int length, std::uint32_t* out) {
    switch (length) {
    case 1: return spread_line<1, mixed>(line, begin, end, spreads, out);
    case 2: return spread_line<2, mixed>(line, begin, end, spreads, out);
    case 3: return spread_line<3, mixed>(line, begin, end, spreads, out);
    case 4: return spread_line<4, mixed>(line, begin, end, spreads, out);
    case 5: return spread_line<5, mixed>(line, begin, end, spreads, out);
    case 6: return spread_line<6, mixed>(line, begin, end, spreads, out);
    default:
        for (int p = begin; p < end; ++p) {
            std::fill_n(out + spreads[p].start, length, line[p]);
            if (mixed) out[spreads[p].mixed_at] = mix(line[p], line[p + 1], spreads[p].weight);
        }
    }
}

// Unchanged columns fewer than this between two changes leave them one run: a part sent on its own costs the
// display more than a few pixels sent again.
constexpr int run_gap = 16;
// More areas than this are drawn as one.
constexpr std::size_t max_areas = 8;

// The runs of columns where two rows differ, in order: each from a difference to a difference, with fewer than
// run_gap columns alike anywhere inside it.
void differing_runs(std::uint8_t const* now, std::uint8_t const* before, int width, std::vector<Columns>& runs) {
    runs.clear();
    if (std::memcmp(now, before, static_cast<std::size_t>(width)) == 0) return;
    for (int x = 0; x < width;) {
        if (now[x] == before[x]) {
            ++x;
            continue;
        }
        int const begin = x;
        int end = ++x;
        for (; x < width && x - end < run_gap; ++x) {
            if (now[x] != before[x]) end = x + 1;
        }
        runs.push_back({begin, end});
    }
}

// Whether two column ranges overlap or lie closer than run_gap.
bool near(Columns a, Columns b) { return a.begin < b.end + run_gap && b.begin < a.end + run_gap; }

}  // namespace

void PictureScaler::plan(int picture_width, int picture_height, int output_width, int output_height) {
    m_picture_width = picture_width;
    m_picture_height = picture_height;
    m_output_width = output_width;
    m_output_height = output_height;
    DisplayGeometry const geometry = display_geometry(picture_width, picture_height, output_width, output_height);
    m_target = geometry.target;
    std::vector<Sample> const columns = plan_line(picture_width, geometry.prescale_x, m_target.width);
    // Columns run from left to right through the picture: a pixel's unmixed run, then the column that mixes it
    // with the next pixel, if any, then the next pixel's run.
    m_spreads.assign(static_cast<std::size_t>(picture_width), Spread{});
    std::vector<int> run_lengths(static_cast<std::size_t>(picture_width), 0);
    m_mixes_columns = false;
    int next_pixel = 0;  // the first whose run has not started
    for (int x = 0; x < m_target.width; ++x) {
        Sample const& column = columns[static_cast<std::size_t>(x)];
        while (next_pixel <= column.first) m_spreads[static_cast<std::size_t>(next_pixel++)].start = x;
        if (column.weight) {
            m_spreads[static_cast<std::size_t>(column.first)].weight = column.weight;
            m_mixes_columns = true;
        } else {
            ++run_lengths[static_cast<std::size_t>(column.first)];
        }
    }
    while (next_pixel < picture_width) m_spreads[static_cast<std::size_t>(next_pixel++)].start = m_target.width;
    for (std::size_t p = 0; p < m_spreads.size(); ++p) m_spreads[p].mixed_at = m_spreads[p].start + run_lengths[p];
    m_longest_run = std::max(1, *std::max_element(run_lengths.begin(), run_lengths.end()));
    m_rows = plan_line(picture_height, geometry.prescale_y, m_target.height);
    m_changed.assign(static_cast<std::size_t>(picture_height), {});
    m_line.assign(static_cast<std::size_t>(picture_width) + 1, 0);           // the last pixel mixes with this one by 0
    m_row.resize(static_cast<std::size_t>(m_target.width + m_longest_run));  // room for the last run's stores
}

void PictureScaler::draw_row(IndexedPicture const& picture, Sample const& row, Columns columns, std::uint32_t* out) {
    int const width = picture.width;
    // The pixel before the first mixes into its column; the pixel after the last into the last one's.
    int const begin = std::max(columns.begin - 1, 0);
    int const line_end = std::min(columns.end + 1, width);
    std::uint8_t const* first = picture.pixels.data() + static_cast<std::size_t>(row.first) * width;
    std::uint8_t const* second = picture.pixels.data() + static_cast<std::size_t>(row.second) * width;
    std::uint32_t const* palette = m_palette.data();
    std::uint32_t* line = m_line.data();
    std::uint32_t const weight = row.weight;
    if (weight) {
        for (int x = begin; x < line_end; ++x) line[x] = mix(palette[first[x]], palette[second[x]], weight);
    } else {
        for (int x = begin; x < line_end; ++x) line[x] = palette[first[x]];
    }
    if (m_mixes_columns) {
        spread_line<true>(line, begin, columns.end, m_spreads.data(), m_longest_run, out);
    } else {
        spread_line<false>(line, begin, columns.end, m_spreads.data(), m_longest_run, out);
    }
}

Columns PictureScaler::target_columns(Columns picture_columns) const {
    if (picture_columns.empty()) return {};
    Spread const& first = m_spreads[static_cast<std::size_t>(picture_columns.begin)];
    Spread const& last = m_spreads[static_cast<std::size_t>(picture_columns.end - 1)];
    Spread const* before = picture_columns.begin > 0 ? &first - 1 : nullptr;
    return {before && before->weight ? before->mixed_at : first.start, last.mixed_at + (last.weight ? 1 : 0)};
}

bool PictureScaler::note_changes(IndexedPicture const& picture, RgbPalette const& palette, bool all) {
    bool palette_changed = false;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        std::uint32_t const colour = opaque_black | palette[i];
        palette_changed |= colour != m_palette[i];
        m_palette[i] = colour;
    }
    all = all || palette_changed;
    m_pixels.resize(picture.pixels.size());
    auto const width = static_cast<std::size_t>(picture.width);
    for (std::size_t y = 0; y < m_changed.size(); ++y) {
        std::uint8_t const* now = picture.pixels.data() + y * width;
        std::uint8_t* before = m_pixels.data() + y * width;
        if (all) {
            m_changed[y].assign(1, Columns{0, picture.width});
        } else {
            differing_runs(now, before, picture.width, m_changed[y]);
        }
        if (!m_changed[y].empty()) std::memcpy(before, now, width);
    }
    gather_changed_areas();
    return all;
}

// Runs that touch or come near each other from one row to the next make one area, so that panels changing side
// by side are drawn and sent as parts of their own, not as the rectangle around them all.
void PictureScaler::gather_changed_areas() {
    m_areas.clear();
    for (int y = 0; y < static_cast<int>(m_changed.size()); ++y) {
        for (Columns const run : m_changed[static_cast<std::size_t>(y)]) {
            Area* joined = nullptr;
            for (Area& area : m_areas) {
                if (area.columns.empty() || area.bottom < y || !near(area.columns, run)) continue;
                if (!joined) {
                    area.columns = area.columns.joined(run);
                    area.bottom = y + 1;
                    joined = &area;
                } else {  // the run joins two areas: one holds both
                    joined->columns = joined->columns.joined(area.columns);
                    joined->top = std::min(joined->top, area.top);
                    area.columns = {};
                }
            }
            if (joined) continue;
            if (m_areas.size() == max_areas) return enclose_all_changes();
            m_areas.push_back({run, y, y + 1});
        }
    }
}

// Changes scattered over many small areas: one around them all, as one part costs the display less than many.
void PictureScaler::enclose_all_changes() {
    Area all{{}, static_cast<int>(m_changed.size()), 0};
    for (int y = 0; y < static_cast<int>(m_changed.size()); ++y) {
        for (Columns const run : m_changed[static_cast<std::size_t>(y)]) {
            all.columns = all.columns.joined(run);
            all.top = std::min(all.top, y);
            all.bottom = y + 1;
        }
    }
    m_areas.assign(1, all);
}

std::vector<PixelRect> const& PictureScaler::draw(IndexedPicture const& picture, RgbPalette const& palette,
                                                  Redraw redraw, std::uint32_t* output, int output_width,
                                                  int output_height, std::ptrdiff_t pitch) {
    m_drawn.clear();
    if (output_width <= 0 || output_height <= 0 || picture.width <= 0 || picture.height <= 0) return m_drawn;
    bool const resized = picture.width != m_picture_width || picture.height != m_picture_height ||
                         output_width != m_output_width || output_height != m_output_height;
    if (resized) plan(picture.width, picture.height, output_width, output_height);
    bool const all = note_changes(picture, palette, redraw == Redraw::all || resized);

    if (all) {
        for (int y = 0; y < output_height; ++y) {
            std::uint32_t* line = output + y * pitch;
            if (y < m_target.y || y >= m_target.y + m_target.height) {
                std::fill_n(line, output_width, opaque_black);
            } else {
                std::fill_n(line, m_target.x, opaque_black);
                std::fill(line + m_target.x + m_target.width, line + output_width, opaque_black);
            }
        }
    }
    // The rows of one enlarged picture row are copies; only rows between two picture rows are mixed. Each row
    // is drawn in a small buffer and copied out, which writes the output fastest. A target row takes a changed
    // area's columns where either picture row it is made of lies in the area.
    for (Area const& area : m_areas) {
        if (area.columns.empty()) continue;
        Columns const columns = target_columns(area.columns);
        std::optional<Sample> in_row;
        int top = m_target.height, bottom = 0;
        for (int row = 0; row < m_target.height; ++row) {
            Sample const& sample = m_rows[static_cast<std::size_t>(row)];
            bool const takes_area = (sample.first >= area.top && sample.first < area.bottom) ||
                                    (sample.second >= area.top && sample.second < area.bottom);
            if (!takes_area) continue;
            if (in_row != sample) draw_row(picture, sample, area.columns, m_row.data());
            in_row = sample;
            std::memcpy(output + (m_target.y + row) * pitch + m_target.x + columns.begin, m_row.data() + columns.begin,
                        static_cast<std::size_t>(columns.end - columns.begin) * sizeof *output);
            top = std::min(top, row);
            bottom = row + 1;
        }
        if (top < bottom && !all) {
            m_drawn.push_back(
                {m_target.x + columns.begin, m_target.y + top, columns.end - columns.begin, bottom - top});
        }
    }
    if (all) m_drawn.assign(1, PixelRect{0, 0, output_width, output_height});
    return m_drawn;
}
