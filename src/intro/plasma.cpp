#include "intro/plasma.h"

#include <array>
#include <cstring>
#include <deque>

#include "graphics/frame_buffer.h"
#include "intro/extended_degrees.h"
#include "intro/graphics_start.h"

namespace {

constexpr int wave_count = plasma_rows + plasma_columns - 1;  // j - i runs from -73 to 79
constexpr int bottom_rows = 37;

// What a frame needs to know of the wave term cos(d) * 80 of one diagonal.
struct Wave {
    int floor = 0;
    // Where the term lies at or next to an integer, trunc(term + t) in full for each texture value t, by its
    // byte: there the rounding of the sum decides.
    std::uint8_t const* exact_sums = nullptr;
    bool known = false;
};

// The wave of each 16-bit angle d, worked out the first time a frame needs it: consecutive frames share all but
// ten of their diagonals.
Wave const& wave_at(std::int16_t degrees) {
    static std::array<Wave, 65536> waves;
    static std::deque<std::array<std::uint8_t, 256>> exact_sums;  // for 1009 of the 65536 terms
    Wave& wave = waves[static_cast<std::uint16_t>(degrees)];
    if (!wave.known) {
        Extended const term = wave_term(degrees);
        wave.floor = truncate_towards_zero(term);
        if (term < Extended{wave.floor}) --wave.floor;
        Extended const closeness{0x1p-40};
        if (term - Extended{wave.floor} < closeness || Extended{wave.floor + 1} - term < closeness) {
            std::array<std::uint8_t, 256>& sums = exact_sums.emplace_back();
            for (int t = -128; t < 128; ++t) {
                auto const sum = truncate_towards_zero(term + Extended{t});
                sums[static_cast<std::uint8_t>(t)] = static_cast<std::uint8_t>(sum);
            }
            wave.exact_sums = sums.data();
        }
        wave.known = true;
    }
    return wave;
}

// trunc(term + t) for a texture value t, without the extended sum: away from integers that sum cannot round onto
// or across one (its ulp is at most 2^-56), so it is t + floor(term) for t >= -floor(term) and one more below.
// Only the low byte is kept, so bytes suffice: floor(term) lies in -80 to 80.
std::uint8_t wave_plus_texture(std::int8_t floor_of_term, std::int8_t t) {
    auto const negated_floor = static_cast<std::int8_t>(-floor_of_term);
    return static_cast<std::uint8_t>(t + floor_of_term + (t < negated_floor ? 1 : 0));
}

}  // namespace

Extended wave_term(std::int16_t degrees) { return cosine_of_degrees(degrees) * Extended{80}; }

PlasmaOffsets plasma_offsets(std::int16_t a) {
    auto const [s, c] = sine_and_cosine_of_degrees(a);
    return {truncate_towards_zero((s + Extended{2} - c) * Extended{40}),
            truncate_towards_zero((s + Extended{1}) * Extended{90})};
}

void draw_plasma_frame(std::uint8_t* frame, std::uint8_t const* texture, std::int16_t a) {
    PlasmaOffsets const offsets = plasma_offsets(a);
    auto const wave_angle = static_cast<std::int16_t>(5 * a);
    // Diagonal k holds the pixels with j - i = k - (rows - 1), so that a row reads its diagonals left to right.
    std::array<std::int8_t, wave_count> floors;
    struct ExactDiagonal {
        int diagonal;
        std::uint8_t const* sums;
    };
    std::array<ExactDiagonal, wave_count> exact_diagonals;  // those whose term lies at or next to an integer
    int exact_count = 0;
    for (int k = 0; k < wave_count; ++k) {
        Wave const& wave = wave_at(static_cast<std::int16_t>(wave_angle - (k - (plasma_rows - 1))));
        floors[k] = static_cast<std::int8_t>(wave.floor);
        if (wave.exact_sums != nullptr) exact_diagonals[exact_count++] = {k, wave.exact_sums};
    }

    for (int i = 0; i < plasma_rows; ++i) {
        auto const* t = reinterpret_cast<std::int8_t const*>(texture + texture_side * (i + offsets.h) + offsets.l);
        int const first_diagonal = plasma_rows - 1 - i;  // that of (i, 0)
        std::array<std::uint8_t, plasma_columns> row;
        for (int j = 0; j < plasma_columns; ++j) row[j] = wave_plus_texture(floors[first_diagonal + j], t[j]);
        for (int n = 0; n < exact_count; ++n) {
            int const j = exact_diagonals[n].diagonal - first_diagonal;
            if (j < 0 || j >= plasma_columns) continue;
            row[j] = exact_diagonals[n].sums[static_cast<std::uint8_t>(t[j])];
        }

        std::uint8_t* panels_row = frame + frame_width * (i + 18);
        std::memcpy(panels_row + 7, row.data(), plasma_columns);
        std::memcpy(panels_row + 225, row.data(), plasma_columns);
        if (i < bottom_rows) {
            std::array<std::uint8_t, 2 * plasma_columns> doubled;
            for (int j = 0; j < plasma_columns; ++j) doubled[2 * j] = doubled[2 * j + 1] = row[j];
            std::uint8_t* bottom_row = frame + frame_width * (2 * i + 124) + 76;
            std::memcpy(bottom_row, doubled.data(), doubled.size());
            std::memcpy(bottom_row + frame_width, doubled.data(), doubled.size());
        }
    }
}
