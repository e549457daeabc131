#include "platform/display/picture_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t black = 0xFF000000u;
constexpr std::uint32_t untouched = 0x12345678u;

IndexedPicture picture_of(int width, int height, std::vector<std::uint8_t> pixels) {
    return {width, height, std::move(pixels)};
}

// A palette where index i is the grey of level i.
RgbPalette grey_palette() {
    RgbPalette palette{};
    for (std::uint32_t i = 0; i < 256; ++i) palette[i] = i << 16 | i << 8 | i;
    return palette;
}

std::uint32_t grey(std::uint32_t level) { return 0xFF000000u | level << 16 | level << 8 | level; }

// An output whose every pixel, and the padding past each row, starts as `untouched`.
struct Output {
    int width, height, pitch;
    std::vector<std::uint32_t> pixels;

    Output(int columns, int rows, int padding = 0)
        : width(columns),
          height(rows),
          pitch(columns + padding),
          pixels(static_cast<std::size_t>(pitch) * rows, untouched) {}
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * pitch + x]; }
    std::vector<std::uint32_t> row(int y) const {
        return {pixels.begin() + y * pitch, pixels.begin() + y * pitch + width};
    }
};

std::vector<PixelRect> draw(PictureScaler& scaler, IndexedPicture const& picture, RgbPalette const& palette,
                            Output& output, Redraw redraw = Redraw::all) {
    return scaler.draw(picture, palette, redraw, output.pixels.data(), output.width, output.height, output.pitch);
}

// 2x2 in 4x3: columns are doubled exactly (4 enlarged to 4); rows are doubled to 4, which the 3 output rows
// sample at 1/6, 1.5 and 2.83 enlarged rows: the first row, half of each, the second row.
TEST(PictureScaler, DoublesColumnsSharplyAndMixesTheRowBetweenTwoPictureRows) {
    PictureScaler scaler;
    Output output(4, 3, 2);
    draw(scaler, picture_of(2, 2, {255, 100, 0, 200}), grey_palette(), output);
    EXPECT_EQ(output.row(0), (std::vector{grey(255), grey(255), grey(100), grey(100)}));
    EXPECT_EQ(output.row(1), (std::vector{grey(128), grey(128), grey(150), grey(150)}));  // 127.5 rounds up
    EXPECT_EQ(output.row(2), (std::vector{grey(0), grey(0), grey(200), grey(200)}));
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(output.at(4, y), untouched);  // the padding past the row is not the scaler's
        EXPECT_EQ(output.at(5, y), untouched);
    }
}

// 3 columns doubled to 6, sampled by 4 output columns at 0.25, 1.75, 3.25 and 4.75 enlarged pixels: the first
// pixel, 1/4 of it and 3/4 of the second, 3/4 of the second and 1/4 of the third, the third.
TEST(PictureScaler, MixesNeighbouringColumnsWhereTheSmoothStepFallsBetweenPicturePixels) {
    PictureScaler scaler;
    Output output(4, 3);
    draw(scaler, picture_of(3, 2, {255, 0, 255, 255, 0, 255}), grey_palette(), output);
    for (int y = 0; y < 3; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(output.row(y), (std::vector{grey(255), grey(64), grey(64), grey(255)}));  // 63.75 rounds to 64
    }
}

TEST(PictureScaler, PutsThePictureInTheCentred4By3TargetAndPaintsTheRestBlack) {
    struct Case {
        int output_width, output_height;
        int x, y;  // where the 4x3 picture lands
    };
    Case const cases[] = {{6, 3, 1, 0}, {4, 5, 0, 1}, {7, 3, 1, 0}};  // bars left and right; above and below
    PictureScaler scaler;
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.output_width) + "x" + std::to_string(c.output_height));
        Output output(c.output_width, c.output_height);
        draw(scaler, picture_of(2, 2, {255, 255, 255, 255}), grey_palette(), output);
        for (int y = 0; y < output.height; ++y) {
            for (int x = 0; x < output.width; ++x) {
                bool const inside = x >= c.x && x < c.x + 4 && y >= c.y && y < c.y + 3;
                ASSERT_EQ(output.at(x, y), inside ? grey(255) : black) << x << ", " << y;
            }
        }
    }
}

// After one picture pixel changes, only the output pixels that take it are drawn again: those of its enlarged
// rows and columns, and those mixed from it and a neighbour.
TEST(PictureScaler, DrawsAgainOnlyWhereThePictureChanged) {
    constexpr std::uint32_t u = untouched;
    struct Case {
        char const* name;
        IndexedPicture picture;
        int output_width, output_height;
        std::size_t changed_pixel;
        std::uint8_t new_index;
        PixelRect drawn;
        std::vector<std::vector<std::uint32_t>> rows;
    };
    Case const cases[] = {
        // Picture row 1 shows in output rows 1 (half of it) and 2; pixel 1 in columns 3 and 4 (the target
        // starts at 1).
        {"sharp columns",
         picture_of(2, 2, {255, 100, 0, 200}),
         6,
         3,
         3,
         50,
         {3, 1, 2, 2},
         {{u, u, u, u, u, u}, {u, u, u, grey(75), grey(75), u}, {u, u, u, grey(50), grey(50), u}}},
        // Pixel 2 shows in column 3 and, a quarter of it, in column 2; row 1 of column 2 is
        // (0 + 0.25 * 255) / 2 = 31.9, row 1 of column 3 is 255 / 2.
        {"mixed columns",
         picture_of(3, 2, {255, 0, 255, 255, 0, 255}),
         4,
         3,
         5,
         0,
         {2, 1, 2, 2},
         {{u, u, u, u}, {u, u, grey(32), grey(128)}, {u, u, grey(0), grey(0)}}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        PictureScaler scaler;
        Output output(c.output_width, c.output_height);
        IndexedPicture picture = c.picture;
        EXPECT_EQ(draw(scaler, picture, grey_palette(), output, Redraw::changes),
                  (std::vector{PixelRect{0, 0, c.output_width, c.output_height}}));  // the first time, all of it
        std::fill(output.pixels.begin(), output.pixels.end(), untouched);
        picture.pixels[c.changed_pixel] = c.new_index;
        EXPECT_EQ(draw(scaler, picture, grey_palette(), output, Redraw::changes), std::vector{c.drawn});
        for (int y = 0; y < output.height; ++y) EXPECT_EQ(output.row(y), c.rows[static_cast<std::size_t>(y)]) << y;
    }
}

TEST(PictureScaler, DrawsNothingWithoutChangesAndAllForANewPaletteOrWhenAsked) {
    PictureScaler scaler;
    Output output(6, 3);  // the 4x3 picture from x = 1
    IndexedPicture const picture = picture_of(2, 2, {255, 100, 0, 200});
    draw(scaler, picture, grey_palette(), output);

    std::fill(output.pixels.begin(), output.pixels.end(), untouched);
    EXPECT_EQ(draw(scaler, picture, grey_palette(), output, Redraw::changes), std::vector<PixelRect>{});
    EXPECT_EQ(output.pixels, std::vector<std::uint32_t>(output.pixels.size(), untouched));

    RgbPalette brighter = grey_palette();
    brighter[0] = 0x202020;
    EXPECT_EQ(draw(scaler, picture, brighter, output, Redraw::changes), (std::vector{PixelRect{0, 0, 6, 3}}));
    EXPECT_EQ(output.row(2), (std::vector{black, grey(32), grey(32), grey(200), grey(200), black}));

    std::fill(output.pixels.begin(), output.pixels.end(), untouched);
    EXPECT_EQ(draw(scaler, picture, brighter, output, Redraw::all), (std::vector{PixelRect{0, 0, 6, 3}}));
    EXPECT_EQ(output.row(0), (std::vector{black, grey(255), grey(255), grey(100), grey(100), black}));
}

// The picture as the GPU path draws it: each pixel repeated prescale times, then filtered linearly with the
// texture's edges held, every pixel worked out on its own in floating point.
double reference_channel(IndexedPicture const& picture, RgbPalette const& palette, DisplayGeometry const& g, int x,
                         int y, int shift) {
    auto const texel = [&](int enlarged_x, int enlarged_y) {
        int const px = std::clamp(enlarged_x, 0, picture.width * g.prescale_x - 1) / g.prescale_x;
        int const py = std::clamp(enlarged_y, 0, picture.height * g.prescale_y - 1) / g.prescale_y;
        return double(palette[picture.pixels[static_cast<std::size_t>(py) * picture.width + px]] >> shift & 0xFF);
    };
    double const sx = (x + 0.5) * picture.width * g.prescale_x / g.target.width - 0.5;
    double const sy = (y + 0.5) * picture.height * g.prescale_y / g.target.height - 0.5;
    int const x0 = static_cast<int>(std::floor(sx));
    int const y0 = static_cast<int>(std::floor(sy));
    double const fx = sx - x0, fy = sy - y0;
    return (1 - fy) * ((1 - fx) * texel(x0, y0) + fx * texel(x0 + 1, y0)) +
           fy * ((1 - fx) * texel(x0, y0 + 1) + fx * texel(x0 + 1, y0 + 1));
}

// The largest difference in a colour component between the output and the reference; the letterbox must be
// black and every pixel opaque.
int worst_difference(Output const& output, IndexedPicture const& picture, RgbPalette const& palette) {
    DisplayGeometry const g = display_geometry(picture.width, picture.height, output.width, output.height);
    int worst = 0;
    for (int y = 0; y < output.height; ++y) {
        for (int x = 0; x < output.width; ++x) {
            std::uint32_t const pixel = output.at(x, y);
            int const tx = x - g.target.x, ty = y - g.target.y;
            if (tx < 0 || ty < 0 || tx >= g.target.width || ty >= g.target.height) {
                if (pixel != black) return 256;
                continue;
            }
            if (pixel >> 24 != 0xFF) return 256;
            for (int shift : {0, 8, 16}) {
                double const expected = reference_channel(picture, palette, g, tx, ty, shift);
                worst = std::max(worst, std::abs(int(pixel >> shift & 0xFF) - int(std::lround(expected))));
            }
        }
    }
    return worst;
}

// One scaler through all the cases, asked only for changes: a plan or pixels kept from the size before would
// show. Then a few short runs of pixels change, as the plasma's do, and only they are drawn again. Most sizes
// are a tenth of the window's (the 320x200 picture and the 720x400 text screen in the usual windows), which
// plan alike: the same whole enlargement factors, the same lengths of unmixed runs, columns mixed or not, bars
// on the same sides.
TEST(PictureScaler, EqualsSharpEnlargementThenLinearFilteringAsTheWindowsSizesPlanIt) {
    struct Case {
        int picture_width, picture_height, output_width, output_height;
    };
    Case const cases[] = {
        {32, 20, 96, 72},    // 320x200 in 960x720: columns enlarged 3 times exactly, rows 4 times and mixed
        {32, 20, 100, 70},   // 320x200 in 1000x700: bars left and right, runs of 1 and 2 between mixed columns
        {72, 40, 96, 72},    // 720x400 in 960x720: enlarged twice, some pixels only in mixed columns
        {72, 40, 100, 70},   // 720x400 in 1000x700
        {32, 20, 128, 72},   // 320x200 in 1280x720: the 960x720 plan between wide bars
        {32, 20, 32, 24},    // 320x200 in 320x240: columns as they are, rows doubled and mixed
        {72, 40, 32, 24},    // 720x400 in 320x240: smaller than the picture, every column mixed
        {7, 5, 23, 19},      // bars above and below, runs of 2 and 3
        {32, 20, 192, 108},  // 320x200 in 1920x1080: runs of 4, enlarged 5 and 6 times
    };
    std::mt19937 random(1996);
    RgbPalette palette;
    for (std::uint32_t& colour : palette) colour = random() & 0xFFFFFF;
    PictureScaler scaler;
    for (auto const& c : cases) {
        std::string const name = std::to_string(c.picture_width) + "x" + std::to_string(c.picture_height) + " in " +
                                 std::to_string(c.output_width) + "x" + std::to_string(c.output_height);
        SCOPED_TRACE(name);
        IndexedPicture picture{c.picture_width, c.picture_height, {}};
        picture.pixels.resize(static_cast<std::size_t>(c.picture_width) * c.picture_height);
        // Runs of one colour as the plasma and text have them, between single-pixel changes.
        std::uint8_t index = 0;
        for (std::uint8_t& pixel : picture.pixels) pixel = index = random() % 4 == 0 ? random() & 0xFF : index;
        Output output(c.output_width, c.output_height);
        draw(scaler, picture, palette, output, Redraw::changes);
        EXPECT_LE(worst_difference(output, picture, palette), 1) << "drawn whole";

        for (int run = 0; run < 12; ++run) {
            int const y = static_cast<int>(random() % c.picture_height);
            int const x = static_cast<int>(random() % c.picture_width);
            int const length = std::min(static_cast<int>(random() % 5) + 1, c.picture_width - x);
            std::fill_n(picture.pixels.begin() + y * c.picture_width + x, length, random() & 0xFF);
        }
        draw(scaler, picture, palette, output, Redraw::changes);
        EXPECT_LE(worst_difference(output, picture, palette), 1) << "after changes";
    }
}

// Areas of change apart from each other are drawn as parts of their own, so that the display is sent only
// them: the intro's three plasma panels are three parts, not the rectangle around them all. Changes close
// together stay one part, and changes scattered over many places one part around them all. Every output pixel
// that changed lies in a part; where a case names a spot between its areas, no part reaches it.
TEST(PictureScaler, DrawsAreasApartFromEachOtherAsPartsOfTheirOwn) {
    struct Area {
        int left, top, right, bottom;  // inclusive, in picture pixels
    };
    struct Case {
        char const* name;
        std::vector<Area> changed;
        std::size_t parts;
        std::optional<std::pair<int, int>> between;  // a picture pixel no part may reach
    };
    std::vector<Area> scattered;
    for (int i = 0; i < 20; ++i)
        scattered.push_back({(i % 5) * 60 + 10, (i / 5) * 45 + 10, (i % 5) * 60 + 11, (i / 5) * 45 + 11});
    Case const cases[] = {
        {"the three plasma panels", {{8, 19, 85, 90}, {226, 19, 303, 90}, {77, 125, 234, 196}}, 3, {{150, 50}}},
        {"side by side, far apart", {{10, 50, 40, 60}, {200, 50, 230, 60}}, 2, {{120, 55}}},
        {"one above the other, far apart", {{10, 10, 300, 12}, {10, 150, 300, 152}}, 2, {{150, 80}}},
        {"closer than a part is worth", {{10, 50, 20, 60}, {30, 50, 40, 60}}, 1, std::nullopt},
        {"joined by a run between them", {{10, 50, 40, 60}, {200, 50, 230, 60}, {10, 61, 230, 61}}, 1, std::nullopt},
        {"scattered over many places", scattered, 1, std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        PictureScaler scaler;
        IndexedPicture picture{320, 200, std::vector<std::uint8_t>(320 * 200, 0)};
        Output output(960, 720);
        draw(scaler, picture, grey_palette(), output, Redraw::changes);
        std::vector<std::uint32_t> const before = output.pixels;
        for (Area const& area : c.changed) {
            for (int y = area.top; y <= area.bottom; ++y) {
                for (int x = area.left; x <= area.right; ++x)
                    picture.pixels[static_cast<std::size_t>(y) * 320 + x] = 200;
            }
        }
        std::vector<PixelRect> const parts = draw(scaler, picture, grey_palette(), output, Redraw::changes);
        EXPECT_EQ(parts.size(), c.parts);
        auto const in_a_part = [&](int x, int y) {
            return std::any_of(parts.begin(), parts.end(), [&](PixelRect const& r) {
                return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            });
        };
        int outside = 0;
        for (int y = 0; y < output.height; ++y) {
            for (int x = 0; x < output.width; ++x) {
                if (output.at(x, y) != before[static_cast<std::size_t>(y) * output.pitch + x] && !in_a_part(x, y)) {
                    ++outside;
                }
            }
        }
        EXPECT_EQ(outside, 0) << "changed pixels outside every part";
        if (c.between) {
            EXPECT_FALSE(in_a_part(3 * c.between->first + 1, c.between->second * 18 / 5)) << "a part reaches between";
        }
    }
}

}  // namespace
