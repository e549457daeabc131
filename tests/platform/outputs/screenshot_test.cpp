/*
 * Saves screenshots of machines set up by hand and reads them back through libpng. The machine's
 * mode decides the form: text is drawn with font, DAC and cursor into an RGB picture, while
 * graphics mode keeps its palette indices. The file name depends on the names already in the
 * directory, and save_screenshot returns the path it took.
 */
#include "platform/outputs/screenshot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/text_screen.h"
#include "support/png_reader.h"
#include "support/run_headless.h"

namespace {

void touch(std::filesystem::path const& file) { std::ofstream{file} << "taken"; }

TEST(Screenshot, SavesTextModeAsTheMonitorShowsIt720By400) {
    std::filesystem::path const directory = scratch_directory("screenshot-text");
    Machine m;
    blank_text_screen(m);
    m.dac = {};
    m.dac[1] = {0, 0, 42};
    m.dac[7] = {21, 21, 21};  // light grey half faded
    // Attribute 0x1F is colour 15 on colour 1. In the VGA's default palette colour 15 goes through
    // DAC entry 63, while 1 and 7 use the entries of their own number.
    m.dac[63] = {63, 63, 63};
    m.text[0] = 'H';
    m.text[1] = 0x1F;  // white on blue
    m.cursor = 2 << 8 | 3;

    std::filesystem::path const file = save_screenshot(m, {true, true}, directory);
    EXPECT_EQ(file, directory / "zhqapp-0001.png");
    DecodedPng const png = read_png(file);
    ASSERT_EQ(png.width, 720);
    ASSERT_EQ(png.height, 400);
    ASSERT_EQ(png.colour_type, PNG_COLOR_TYPE_RGB);
    auto rgb = [&](int x, int y) {
        png_byte const* p = &png.row(y)[3 * x];
        return std::uint32_t{p[0]} << 16 | p[1] << 8 | p[2];
    };
    // Glyph row r is line r of the cell; find the glyph's first set pixel from the text screen's font itself.
    std::uint8_t const* glyph = font_8x16().data() + glyph_bytes_16 * 'H';
    // Searching the font keeps the test free of the glyph's exact shape, but both loops need 'H'
    // to have a set pixel to stop at. Bit 0x80 is the leftmost.
    int row = 0;
    while (glyph[row] == 0) ++row;
    int column = 0;
    while (!(glyph[row] & (0x80 >> column))) ++column;
    EXPECT_EQ(rgb(column, row), 0xFFFFFFu);
    EXPECT_EQ(rgb(0, 0), 0x0000AAu);            // the cell's blue background
    EXPECT_EQ(rgb(3 * 9, 2 * 16 + 13), 0x555555u);  // the cursor, in the half-faded grey of its cell
    EXPECT_EQ(rgb(3 * 9, 2 * 16 + 12), 0x000000u);
}

TEST(Screenshot, SavesMode13AsAnIndexedPictureWithThePalette) {
    std::filesystem::path const directory = scratch_directory("screenshot-graphics");
    Machine m;
    m.mode = graphics_mode;
    m.dac[9] = {63, 31, 15};
    m.picture[320 * 10 + 20] = 9;
    DecodedPng const png = read_png(save_screenshot(m, {}, directory));
    ASSERT_EQ(png.width, 320);
    ASSERT_EQ(png.height, 200);
    ASSERT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.row(10)[20], 9);
    ASSERT_EQ(png.palette.size(), 256u);
    EXPECT_EQ(png.palette[9].red, 255);
    EXPECT_EQ(png.palette[9].green, 125);
    EXPECT_EQ(png.palette[9].blue, 61);
}

// With 1 and 3 taken, the first call fills the gap at 2 and the second has to step over 2 and 3 to
// reach 4.
TEST(Screenshot, TakesTheFirstFreeNumberAndNeverOverwrites) {
    std::filesystem::path const directory = scratch_directory("screenshot-names");
    touch(directory / "zhqapp-0001.png");
    touch(directory / "zhqapp-0003.png");
    Machine m;
    EXPECT_EQ(save_screenshot(m, {}, directory), directory / "zhqapp-0002.png");
    EXPECT_EQ(save_screenshot(m, {}, directory), directory / "zhqapp-0004.png");
    std::ifstream first(directory / "zhqapp-0001.png");
    std::string content;
    first >> content;
    EXPECT_EQ(content, "taken");
}

TEST(Screenshot, FailsWithAnErrorWhenTheDirectoryCannotBeWritten) {
    std::filesystem::path const missing = scratch_directory("screenshot-missing") / "no such directory";
    // The directory is not made on demand, so a missing one has to end in an exception.
    EXPECT_THROW(save_screenshot(Machine{}, {}, missing), std::runtime_error);
}

}  // namespace
