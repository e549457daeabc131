#include "icon.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "graphics/frame_buffer.h"
#include "graphics/palettes.h"
#include "graphics/text_renderer.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine.h"

namespace {

struct Letters {
    int width = 0, height = 0;
    std::vector<std::uint8_t> values;  // the frame's pixel values, row-major
    Dac dac;                           // the form's: warm below 128, the intro's cool ramp above
    int brightest = 1;                 // the highest value, read as signed
};

// The text as the form draws it, in its highlight colour with each cell's glow, cut out of the frame.
Letters draw_letters(char const* text) {
    std::ostringstream nowhere;
    HeadlessBackend backend({}, nowhere);
    install_machine(backend);
    set_cool_palette();
    set_warm_palette();
    g_font_glyphs = get_font_8x14();
    std::vector<std::uint8_t> frame(frame_width * frame_height, 0);
    // From cell (1, 0), whose top-left pixel is (8, 8): the glow reaches one column left of a cell.
    draw_text(frame.data(), 1, 0, highlight_colour, text);
    Letters letters;
    letters.width = 8 * static_cast<int>(std::string(text).size()) + 1;
    letters.height = 14;
    for (int y = 8; y < 8 + letters.height; ++y) {
        for (int x = 7; x < 7 + letters.width; ++x) letters.values.push_back(frame[y * frame_width + x]);
    }
    letters.dac = machine().dac;
    for (std::uint8_t const value : letters.values) letters.brightest = std::max(letters.brightest, value & 0x7F);
    return letters;
}

struct Colour {
    double red = 0, green = 0, blue = 0;
};

Colour dac_colour(DacEntry const& entry) {
    return {widen_dac_component(entry.red) / 1.0, widen_dac_component(entry.green) / 1.0,
            widen_dac_component(entry.blue) / 1.0};
}

Colour mixed(Colour a, Colour b, double weight) {
    return {a.red + (b.red - a.red) * weight, a.green + (b.green - a.green) * weight,
            a.blue + (b.blue - a.blue) * weight};
}

// How much of the pixel lies in the square with rounded corners that fills the icon, from 16 samples.
double panel_coverage(int x, int y, int size) {
    double const radius = size / 6.0;
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
            double const px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
            double const cx = std::clamp(px, radius, size - radius), cy = std::clamp(py, radius, size - radius);
            if ((px - cx) * (px - cx) + (py - cy) * (py - cy) <= radius * radius) ++inside;
        }
    }
    return inside / 16.0;
}

}  // namespace

IconImage draw_icon(int size) {
    Letters const letters = draw_letters(size < 32 ? "Z" : "ZHQ");
    int const margin = size / 10;
    int const room = size - 2 * margin;
    double const fit = std::min(static_cast<double>(room) / letters.width, static_cast<double>(room) / letters.height);
    // Whole font pixels where they fill two thirds of the room or more: sharp, as the program draws them.
    int const whole = static_cast<int>(fit);
    bool const sharp = whole >= 1 && whole >= fit * 2 / 3;
    double const scale = sharp ? whole : fit;
    int const samples = sharp ? 1 : 4;  // a side's samples per pixel
    double const left = (size - letters.width * scale) / 2, top = (size - letters.height * scale) / 2;

    IconImage icon{size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The panel: the cool ramp from (x + y) bright at the top left to dark at the bottom right.
            int const ramp = 56 - 40 * (x + y) / (2 * size);
            Colour const panel = dac_colour(letters.dac[255 - ramp]);
            Colour sum;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    double const lx = (x + (sx + 0.5) / samples - left) / scale;
                    double const ly = (y + (sy + 0.5) / samples - top) / scale;
                    int value = 0;
                    if (lx >= 0 && ly >= 0 && lx < letters.width && ly < letters.height) {
                        value = letters.values[static_cast<std::size_t>(static_cast<int>(ly) * letters.width +
                                                                        static_cast<int>(lx))];
                    }
                    // The brightest pixel of the glow as the highlight, so that the letters stand out at
                    // small sizes; the glow's faint edge lets the panel through.
                    int const level = std::min(127, (value & 0x7F) * 127 / letters.brightest);
                    Colour const lit = mixed(panel, dac_colour(letters.dac[level]), std::min(1.0, level / 48.0));
                    sum = {sum.red + lit.red, sum.green + lit.green, sum.blue + lit.blue};
                }
            }
            double const n = samples * samples;
            auto const channel = [](double v) {
                return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
            };
            std::uint32_t const alpha = channel(255 * panel_coverage(x, y, size));
            icon.pixels[static_cast<std::size_t>(y) * size + x] =
                alpha << 24 | channel(sum.red / n) << 16 | channel(sum.green / n) << 8 | channel(sum.blue / n);
        }
    }
    return icon;
}
