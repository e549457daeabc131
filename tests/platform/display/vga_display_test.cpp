#include "platform/display/vga_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/dos_session.h"
#include "platform/text_screen.h"

namespace {

// A font with few drawings: 'A' a frame of set pixels around a hole, all 16 rows; the first and last line
// characters and their neighbours outside that range the 8th column alone on row 6, and every column but the
// 8th on row 7, so that a 9th column copied from any other column shows.
constexpr std::uint8_t frame_code = 'A';
constexpr std::uint8_t before_lines_code = 0xBF;
constexpr std::uint8_t line_code = 0xC0;
constexpr std::uint8_t last_line_code = 0xDF;
constexpr std::uint8_t after_lines_code = 0xE0;

FontBytes16 fixture_font() {
    FontBytes16 font{};
    for (std::size_t row = 0; row < glyph_bytes_16; ++row) {
        font[glyph_bytes_16 * frame_code + row] = row == 0 || row == glyph_bytes_16 - 1 ? 0xFF : 0x81;
    }
    for (std::uint8_t code : {before_lines_code, line_code, last_line_code, after_lines_code}) {
        font[glyph_bytes_16 * code + 6] = 0x01;
        font[glyph_bytes_16 * code + 7] = 0xFE;
    }
    return font;
}

Machine text_machine() {
    Machine m;
    blank_text_screen(m);
    m.cursor = 24 << 8 | 79;
    return m;
}

void put_cell(Machine& m, int row, int column, std::uint8_t code, std::uint8_t attribute) {
    m.text[2 * (row * text_columns + column)] = code;
    m.text[2 * (row * text_columns + column) + 1] = attribute;
}

IndexedPicture render(Machine const& m, TextBlink blink = {}) {
    IndexedPicture picture;
    render_vga_picture(m, fixture_font(), blink, picture);
    return picture;
}

std::uint8_t pixel(IndexedPicture const& p, int x, int y) {
    return p.pixels[static_cast<std::size_t>(y) * p.width + x];
}

// The 9x16 cell at (row, column) as text, '#' for the foreground index and '.' for the background index.
std::string cell_art(IndexedPicture const& p, int row, int column, std::uint8_t foreground, std::uint8_t background) {
    std::string art;
    for (int line = 0; line < cell_height; ++line) {
        for (int x = 0; x < cell_width; ++x) {
            std::uint8_t const index = pixel(p, column * cell_width + x, row * cell_height + line);
            art += index == foreground ? '#' : index == background ? '.' : '?';
        }
        art += '\n';
    }
    return art;
}

std::string art(std::initializer_list<char const*> lines) {
    std::string text;
    for (char const* line : lines) (text += line) += '\n';
    return text;
}

TEST(VgaTextPicture, PutsEachGlyphRowOnTheSameLineOfItsNineBySixteenCell) {
    Machine m = text_machine();
    put_cell(m, 2, 3, frame_code, 0x1F);
    IndexedPicture const p = render(m);
    ASSERT_EQ(p.width, 720);
    ASSERT_EQ(p.height, 400);
    std::string expected = art({"########."});
    for (int line = 1; line < 15; ++line) expected += "#......#.\n";
    expected += art({"########."});
    EXPECT_EQ(cell_art(p, 2, 3, 63, 1), expected);  // white is entry 63, blue entry 1
    EXPECT_EQ(pixel(p, 3 * 9 - 1, 2 * 16), 0);      // the cells around are untouched: black
    EXPECT_EQ(pixel(p, 4 * 9, 2 * 16), 0);
    EXPECT_EQ(pixel(p, 3 * 9, 2 * 16 - 1), 0);
    EXPECT_EQ(pixel(p, 3 * 9, 3 * 16), 0);
}

TEST(VgaTextPicture, PutsTheCellsOfTheLastColumnAndRowAtThePicturesEdges) {
    struct Case {
        int row, column;
        int left, top;  // the cell's first dot and line
    };
    Case const cases[] = {{0, 79, 711, 0}, {24, 0, 0, 384}, {24, 79, 711, 384}};
    for (auto const [row, column, left, top] : cases) {
        SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
        Machine m = text_machine();
        put_cell(m, row, column, frame_code, 0x0F);
        IndexedPicture const p = render(m, {false, true});
        EXPECT_EQ(pixel(p, left, top), 63);  // the frame's corners
        EXPECT_EQ(pixel(p, left + 7, top + 15), 63);
        EXPECT_EQ(pixel(p, left + 8, top + 15), 0);  // the ninth column: dot 719 of line 399 for the last cell
    }
    // A line character in the last cell draws its ninth column on the picture's last one.
    Machine m = text_machine();
    put_cell(m, 24, 79, line_code, 0x0F);
    EXPECT_EQ(pixel(render(m, {false, true}), 719, 24 * 16 + 6), 63);
}

TEST(VgaTextPicture, RepeatsTheEighthColumnInTheNinthOnlyForLineCharacters) {
    struct Case {
        std::uint8_t code;
        bool repeated;
    };
    Case const cases[] = {
        {before_lines_code, false}, {line_code, true},   {last_line_code, true},
        {after_lines_code, false},  {frame_code, false},  // a letter, whose row 6 is #......#
    };
    for (auto const [code, repeated] : cases) {
        SCOPED_TRACE(int{code});
        Machine m = text_machine();
        put_cell(m, 0, 0, code, 0x07);
        IndexedPicture const p = render(m);
        int const line = 6;  // the row the fixture draws in the 8th column alone
        EXPECT_EQ(pixel(p, 7, line), 7);
        EXPECT_EQ(pixel(p, 8, line), repeated ? 7 : 0);
        EXPECT_EQ(pixel(p, 8, line + 1), 0) << "the 9th column follows the 8th, whatever the others show";
    }
}

// The session's first line in a directory named with letters beyond ASCII, as the monitor shows it: each cell
// the glyph of the code page 437 character, light grey on black, dot for dot from the font table.
TEST(VgaTextPicture, ShowsTheStartScreenOfAnAccentedDirectoryInTheTextFont) {
    Machine m = text_machine();
    m.cursor = 0;
    teletype(m, dos_command_line("/tmp/jos\u00E9-\u00C7\u00BD", "zhqapp \u00FCber"));
    std::string const codes =
        "/tmp/jos\x82-\x80\xAB>zhqapp \x81"
        "ber";  // é Ç ½, ü
    IndexedPicture picture;
    render_vga_picture(m, font_8x16(), {false, true}, picture);
    for (int column = 0; column < text_columns; ++column) {
        SCOPED_TRACE(column);
        auto const code = static_cast<std::uint8_t>(column < static_cast<int>(codes.size()) ? codes[column] : ' ');
        std::string expected;
        for (int line = 0; line < cell_height; ++line) {
            std::uint8_t const bits = font_8x16()[glyph_bytes_16 * code + static_cast<std::size_t>(line)];
            for (int dot = 0; dot < 8; ++dot) expected += (bits >> (7 - dot)) & 1 ? '#' : '.';
            expected += ".\n";
        }
        EXPECT_EQ(cell_art(picture, 0, column, 7, 0), expected);
        EXPECT_EQ(expected.find('#') != std::string::npos, code != ' ') << "a character shows something";
    }
    EXPECT_EQ(m.cursor, 1 << 8) << "the Enter that started the program";
}

TEST(VgaTextPicture, ShowsAttributesThroughTheVgaColourTable) {
    struct Case {
        std::uint8_t attribute;
        std::uint8_t foreground_entry, background_entry;
    };
    Case const cases[] = {
        {0x07, 7, 0},                  // light grey: the entry the hand-over fades
        {0x0F, 63, 0},                 // white
        {0x1E, 62, 1},                 // yellow on blue
        {0x6C, 60, 20},                // light red on brown: brown is entry 20
        {0x48, 56, 4},                 // dark grey on red
        {0x70, 0, 7},   {0xF0, 0, 7},  // bit 7 blinks, so background 15 is light grey 7, not white
    };
    for (auto const [attribute, foreground, background] : cases) {
        SCOPED_TRACE(int{attribute});
        Machine m = text_machine();
        put_cell(m, 10, 40, frame_code, attribute);
        IndexedPicture const p = render(m);
        EXPECT_EQ(pixel(p, 40 * 9, 10 * 16), foreground);          // the frame's top-left pixel
        EXPECT_EQ(pixel(p, 40 * 9 + 1, 10 * 16 + 5), background);  // inside the hole
    }
}

TEST(VgaTextPicture, DrawsTheCursorOnLines13And14InTheCellsColourWhileItBlinksOn) {
    Machine m = text_machine();
    put_cell(m, 5, 10, ' ', 0x0E);
    m.cursor = 5 << 8 | 10;
    std::string expected;
    for (int line = 0; line < 16; ++line) expected += line == 13 || line == 14 ? "#########\n" : ".........\n";
    EXPECT_EQ(cell_art(render(m, {true, true}), 5, 10, 62, 0), expected);
    std::string blank;
    for (int line = 0; line < 16; ++line) blank += ".........\n";
    EXPECT_EQ(cell_art(render(m, {false, true}), 5, 10, 62, 0), blank);
}

TEST(VgaTextPicture, DrawsTheCursorOverTheGlyphAcrossAllNineDots) {
    Machine m = text_machine();
    put_cell(m, 5, 10, frame_code, 0x0E);
    m.cursor = 5 << 8 | 10;
    std::string expected = art({"########."});
    for (int line = 1; line < 13; ++line) expected += "#......#.\n";
    expected += art({"#########", "#########", "########."});
    EXPECT_EQ(cell_art(render(m, {true, true}), 5, 10, 62, 0), expected);
}

TEST(VgaTextPicture, ShowsNoCursorWhenItStandsOffTheScreen) {
    Machine m = text_machine();
    m.cursor = 25 << 8 | 0;
    IndexedPicture const p = render(m, {true, true});
    for (std::uint8_t const index : p.pixels) ASSERT_EQ(index, 0);
}

TEST(VgaTextPicture, HidesBlinkingCharactersInTheirBackgroundWhileTheyBlinkOff) {
    Machine m = text_machine();
    put_cell(m, 0, 0, frame_code, 0x9F);
    put_cell(m, 0, 1, frame_code, 0x1F);
    IndexedPicture const off = render(m, {true, false});
    EXPECT_EQ(pixel(off, 0, 1), 1);
    EXPECT_EQ(pixel(off, 9, 1), 63);  // a character without bit 7 stays
    EXPECT_EQ(pixel(render(m, {true, true}), 0, 1), 63);
}

TEST(TextBlink, CursorChangesEvery8RetracesAndCharactersEvery16) {
    struct Case {
        std::uint64_t retrace;
        TextBlink blink;
    };
    Case const cases[] = {
        {0, {true, true}},   {7, {true, true}},    {8, {false, true}},   {15, {false, true}},
        {16, {true, false}}, {24, {false, false}}, {31, {false, false}}, {32, {true, true}},
    };
    for (auto const& [retrace, blink] : cases) {
        SCOPED_TRACE(retrace);
        EXPECT_EQ(text_blink_at(retrace), blink);
    }
}

TEST(VgaGraphicsPicture, IsThe320By200PictureMemory) {
    Machine m;
    m.mode = graphics_mode;
    m.picture[0] = 5;
    m.picture[320 * 199 + 319] = 250;
    m.text[0] = 'A';  // text memory is not shown in mode 0x13
    IndexedPicture const p = render(m);
    ASSERT_EQ(p.width, 320);
    ASSERT_EQ(p.height, 200);
    EXPECT_TRUE(std::equal(p.pixels.begin(), p.pixels.end(), m.picture.begin(), m.picture.end()));
}

TEST(RgbPalette, WidensEachEntryToRedGreenBlueBytes) {
    Dac dac{};
    dac[7] = {42, 42, 42};
    dac[200] = {63, 31, 1};
    RgbPalette const rgb = rgb_palette(dac);
    EXPECT_EQ(rgb[0], 0x000000u);
    EXPECT_EQ(rgb[7], 0xAAAAAAu);    // 42 -> 170
    EXPECT_EQ(rgb[200], 0xFF7D04u);  // 63 -> 255, 31 -> 125, 1 -> 4
}

TEST(DisplayGeometry, FitsTheLargestCentred4By3RectangleAndPrescalesToJustCoverIt) {
    struct Case {
        int picture_width, picture_height, output_width, output_height;
        PixelRect target;
        int prescale_x, prescale_y;
    };
    Case const cases[] = {
        {320, 200, 960, 720, {0, 0, 960, 720}, 3, 4},  // 3.6 rows a pixel: 4, then smoothly down
        {720, 400, 960, 720, {0, 0, 960, 720}, 2, 2},
        {320, 200, 1280, 720, {160, 0, 960, 720}, 3, 4},    // a wide window: bars left and right
        {320, 200, 1000, 1000, {0, 125, 1000, 750}, 4, 4},  // a tall one: bars above and below
        {320, 200, 1920, 1080, {240, 0, 1440, 1080}, 5, 6},
        {320, 200, 1001, 700, {34, 0, 933, 700}, 3, 4},  // 933.33 rounds to 933
        {320, 200, 1001, 701, {33, 0, 935, 701}, 3, 4},  // 934.67 rounds to 935
        {320, 200, 320, 240, {0, 0, 320, 240}, 1, 2},
        {720, 400, 320, 240, {0, 0, 320, 240}, 1, 1},  // smaller than the picture: no prescale
        {320, 200, 0, 0, {0, 0, 0, 0}, 1, 1},          // a minimised window
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.picture_width) + " in " + std::to_string(c.output_width) + "x" +
                     std::to_string(c.output_height));
        DisplayGeometry const g = display_geometry(c.picture_width, c.picture_height, c.output_width, c.output_height);
        EXPECT_EQ(g.target, c.target);
        EXPECT_EQ(g.prescale_x, c.prescale_x);
        EXPECT_EQ(g.prescale_y, c.prescale_y);
    }
}

TEST(DisplayGeometry, StaysInsideTheOutputAt4By3ForAnyWindowSize) {
    for (int width = 1; width <= 1300; width += 7) {
        for (int height = 1; height <= 1100; height += 11) {
            DisplayGeometry const g = display_geometry(320, 200, width, height);
            PixelRect const t = g.target;
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            ASSERT_TRUE(t.width == width || t.height == height);  // as large as it can be
            ASSERT_LE(t.x + t.width, width);
            ASSERT_LE(t.y + t.height, height);
            ASSERT_LE(std::abs(width - 2 * t.x - t.width), 1);  // centred
            ASSERT_LE(std::abs(height - 2 * t.y - t.height), 1);
            ASSERT_LE(std::abs(3 * t.width - 4 * t.height), 2);  // 4:3 to the nearest pixel
            ASSERT_GE(320 * g.prescale_x, t.width);              // the prescale covers the target...
            ASSERT_GE(200 * g.prescale_y, t.height);
            // ...and is no larger than needed.
            ASSERT_TRUE(g.prescale_x == 1 || 320 * (g.prescale_x - 1) < t.width);
            ASSERT_TRUE(g.prescale_y == 1 || 200 * (g.prescale_y - 1) < t.height);
        }
    }
}

}  // namespace
