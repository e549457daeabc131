/*
 * Checks the layout of short messages drawn over the picture, from breaking the text into lines to
 * the finished pixels. Small cases compare the area and each pixel with values worked out by hand
 * or from the font table. For long messages text_of runs the other way, turning pixels back into
 * strings, so those tests can judge what a reader would see. It must be given the scale the notice
 * was drawn at.
 */
#include "platform/display/notice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/font_8x14.h"

namespace {

// Pixels are compared as whole 32-bit values, so both colours need the opaque top byte.
constexpr std::uint32_t white = 0xFF000000u | notice_text_colour;
constexpr std::uint32_t blue = 0xFF000000u | notice_box_colour;

TEST(Notice, SitsAtTheBottomLeftOfThePictureInWholeFontPixels) {
    struct Case {
        char const* name;
        PixelRect target;
        PixelRect area;  // 4 font pixels in from the picture's corner; 2 + 2 characters' width, 20 lines
    };
    Case const cases[] = {
        {"960x720: twice", {0, 0, 960, 720}, {8, 720 - 48, 48, 40}},
        {"320x240 between bars: once", {40, 0, 320, 240}, {44, 240 - 24, 24, 20}},
        {"1440x1080 below a bar: three times", {240, 10, 1440, 1080}, {252, 10 + 1080 - 72, 72, 60}},
    };
    for (auto const& [name, target, area] : cases) {
        SCOPED_TRACE(name);
        Notice const notice = lay_out_notice("ab", target);
        EXPECT_EQ(notice.area, area);
        // One value for each output pixel with no padding between rows: 48 * 40 = 1920 in the
        // first case.
        EXPECT_EQ(notice.pixels.size(), static_cast<std::size_t>(area.width * area.height));
    }
}

TEST(Notice, IsWhiteTextOnBlueInTheFont) {
    Notice const notice = lay_out_notice("Hi", {0, 0, 960, 720});
    // The loops take their bounds from the area, so a wrong width stops the test here: (16 + 8)
    // font pixels * 2 = 48.
    ASSERT_EQ(notice.area.width, 48);
    FontBytes const& font = font_8x14();
    for (int y = 0; y < notice.area.height; ++y) {
        for (int x = 0; x < notice.area.width; ++x) {
            // Each font pixel is 2x2; the text begins 4 font pixels from the left, 3 from the top.
            int const column = x / 2 - 4, row = y / 2 - 3;
            bool lit = false;
            if (column >= 0 && column < 16 && row >= 0 && row < 14) {
                // A glyph is 14 bytes, one a row, with bit 7 leftmost. Column 9 falls in the
                // second character, 'i', and tests bit 6.
                std::uint8_t const bits = font[14 * static_cast<std::size_t>("Hi"[column / 8]) + row];
                lit = (bits >> (7 - column % 8)) & 1;
            }
            ASSERT_EQ(notice.pixels[static_cast<std::size_t>(y * notice.area.width + x)], lit ? white : blue)
                << x << ", " << y;
        }
    }
}

TEST(WrapNotice, BreaksAtSpacesCutsWordsLongerThanALineAndKeepsTheEndWhenTooLong) {
    struct Case {
        char const* text;
        std::size_t columns, most_lines;
        std::vector<std::string> lines;
    };
    // A line may fill its columns exactly, as the 14 characters of "No screenshot:" do. The rest
    // of a cut word shares its line with the next word ("h: why"). The "..." counts as one of the
    // permitted lines, and with room for only one line the last is kept without it.
    Case const cases[] = {
        {"Screenshot saved", 20, 3, {"Screenshot saved"}},
        {"No screenshot: cannot write", 14, 3, {"No screenshot:", "cannot write"}},
        {"a bb ccc", 4, 3, {"a bb", "ccc"}},
        {"at /a/very/long/path: why", 8, 9, {"at", "/a/very/", "long/pat", "h: why"}},
        {"one two three four five", 5, 3, {"one", "...", "five"}},
        {"one two three", 5, 1, {"three"}},
        {"", 10, 3, {}},
        {"text", 0, 3, {}},
    };
    for (auto const& [text, columns, most_lines, lines] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(wrap_notice(text, columns, most_lines), lines);
    }
}

// The notice's text read back from its pixels: each cell's glyph matched in the font, whose glyphs are each
// their own; the lines joined and their trailing spaces left out.
std::vector<std::string> text_of(Notice const& notice, int scale) {
    FontBytes const& font = font_8x14();
    // Undoes the padding of 4 font pixels left and right and 3 above and below: 48 / 2 = 24, less
    // 8, is 16, or 2 characters.
    int const columns = (notice.area.width / scale - 8) / 8;
    int const lines = (notice.area.height / scale - 6) / 14;
    std::vector<std::string> text;
    for (int line = 0; line < lines; ++line) {
        std::string read;
        for (int column = 0; column < columns; ++column) {
            std::array<std::uint8_t, 14> glyph{};
            for (int row = 0; row < 14; ++row) {
                for (int dot = 0; dot < 8; ++dot) {
                    // Samples only the top-left output pixel of each font pixel.
                    int const x = (4 + 8 * column + dot) * scale, y = (3 + 14 * line + row) * scale;
                    if (notice.pixels[static_cast<std::size_t>(y * notice.area.width + x)] == white) {
                        glyph[row] |= std::uint8_t(0x80 >> dot);
                    }
                }
            }
            // The bound is tested first, so the comparison never runs past the 256 glyphs. A cell
            // matching none ends at 256, which becomes a zero byte and fails the callers'
            // comparisons.
            int code = 0;
            while (code < 256 && !std::equal(glyph.begin(), glyph.end(), font.begin() + 14 * code)) ++code;
            read += code == 0 ? ' ' : static_cast<char>(code);  // the blanks read as spaces
        }
        // For a blank line the search gives npos, and npos + 1 wraps to 0, so the whole line is
        // erased.
        text.push_back(read.erase(read.find_last_not_of(' ') + 1));
    }
    return text;
}

TEST(Notice, ShowsAScreenshotsFailureWholeAtEveryWindowSize) {
    // The bytes 0x82 and 0x93 are font codes above ASCII and must come back unchanged.
    std::string const said =
        "No screenshot: cannot write /home/j\x82r\x93me/Documents/applications/zhqapp-0001.png: Permission denied";
    struct Case {
        char const* name;
        PixelRect target;
        int scale;
        std::size_t lines;
    };
    // Margins and padding take 16 font pixels of the width: 320 - 16 = 304, or 38 characters; 960
    // / 2 - 16 = 464, or 58.
    Case const cases[] = {
        {"the smallest window", {0, 0, 320, 240}, 1, 3},  // 38 characters a line: the path cut in two
        {"320 wide between bars", {107, 0, 320, 240}, 1, 3},
        {"640x480", {0, 0, 640, 480}, 1, 2},  // 78: the path and the reason on one line
        {"960x720", {0, 0, 960, 720}, 2, 3},  // 58: the path and the reason apart
        {"1920x1080 full screen", {240, 0, 1440, 1080}, 3, 3},
    };
    // Spaces at line breaks are dropped, so both sides are compared without any.
    std::string without_spaces = said;
    std::erase(without_spaces, ' ');
    for (auto const& [name, target, scale, lines] : cases) {
        SCOPED_TRACE(name);
        Notice const notice = lay_out_notice(said, target);
        EXPECT_GE(notice.area.x, target.x);
        EXPECT_LE(notice.area.x + notice.area.width, target.x + target.width);
        EXPECT_GE(notice.area.y, target.y);
        EXPECT_EQ(notice.area.y + notice.area.height, target.y + target.height - 4 * scale);
        std::vector<std::string> const text = text_of(notice, scale);
        EXPECT_EQ(text.size(), lines);
        std::string read;
        for (std::string const& line : text) read += line;
        std::erase(read, ' ');
        EXPECT_EQ(read, without_spaces) << "every character, in order";
        // Calling back() on an empty vector is undefined, so the test must stop first.
        ASSERT_FALSE(text.empty());
        EXPECT_TRUE(text.back().ends_with("Permission denied")) << text.back();
    }
}

TEST(Notice, StaysInsideThePictureHoweverLongTheTextAndEndsWithItsLastLine) {
    // The path up to and including its second slash is 3002 characters, exactly 79 lines of 38, so
    // the last line starts at the file name and is itself 38 long.
    std::string const said =
        "No screenshot: cannot write /" + std::string(3000, 'd') + "/zhqapp-0001.png: Read-only file system";
    PixelRect const target = {0, 0, 320, 240};
    Notice const notice = lay_out_notice(said, target);
    // 240 less the margins and the padding is room for 16 lines of 14 rows.
    EXPECT_EQ(notice.area.height, 16 * 14 + 6);
    EXPECT_GE(notice.area.y, target.y);
    std::vector<std::string> const text = text_of(notice, 1);
    // Guards the fixed indices below, up to 15.
    ASSERT_EQ(text.size(), 16u);
    EXPECT_EQ(text[0], "No screenshot: cannot write");
    EXPECT_EQ(text[14], "...");
    EXPECT_EQ(text[15], "zhqapp-0001.png: Read-only file system");  // the path cut every 38 characters
}

// Empty text gives no pixels and zero width, not an empty blue box.
TEST(Notice, IsNothingWithoutText) {
    Notice const none = lay_out_notice("", {0, 0, 320, 240});
    EXPECT_TRUE(none.pixels.empty());
    EXPECT_EQ(none.area.width, 0);
}

}  // namespace
