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

// The saved picture's pixel at the middle of picture pixel (x, y) of a picture `width` x `height`, 0xRRGGBB.
struct Saved {
    DecodedPng png;
    int width, height;
    std::uint32_t at(int x, int y) const {
        png_byte const* p =
            &png.row((2 * y + 1) * png.height / (2 * height))[3 * ((2 * x + 1) * png.width / (2 * width))];
        return std::uint32_t{p[0]} << 16 | p[1] << 8 | p[2];
    }
};

TEST(Screenshot, SavesTextModeAsTheWindowShowsIt1440By1080) {
    std::filesystem::path const directory = scratch_directory("screenshot-text");
    Machine m;
    blank_text_screen(m);
    m.dac = {};
    m.dac[1] = {0, 0, 42};
    m.dac[7] = {21, 21, 21};  // light grey half faded
    m.dac[63] = {63, 63, 63};
    m.text[0] = 'H';
    m.text[1] = 0x1F;  // white on blue
    m.cursor = 2 << 8 | 3;

    std::filesystem::path const file = save_screenshot(m, {true, true}, directory);
    EXPECT_EQ(file, directory / "zhqapp-0001.png");
    Saved const saved{read_png(file), 720, 400};
    ASSERT_EQ(saved.png.width, 1440);
    ASSERT_EQ(saved.png.height, 1080);
    ASSERT_EQ(saved.png.colour_type, PNG_COLOR_TYPE_RGB);
    // H's left stem, from the text screen's font itself: its first set pixel, and the one below it.
    std::uint8_t const* glyph = font_8x16().data() + glyph_bytes_16 * 'H';
    int row = 0;
    while (glyph[row] == 0) ++row;
    int column = 0;
    while (!(glyph[row] & (0x80 >> column))) ++column;
    EXPECT_EQ(saved.at(column, row + 1), 0xFFFFFFu);
    EXPECT_EQ(saved.at(0, 0), 0x0000AAu);                // the cell's blue background
    EXPECT_EQ(saved.at(3 * 9, 2 * 16 + 13), 0x555555u);  // the cursor, in the half-faded grey of its cell
    EXPECT_EQ(saved.at(3 * 9, 2 * 16 + 12), 0x000000u);
    // Each picture column two pixels wide, sharp: the stem's right edge is not smeared into the blue beside it.
    int edge = column;
    while (glyph[row] & (0x80 >> (edge + 1))) ++edge;
    png_byte const* line = saved.png.row((2 * (row + 1) + 1) * 1080 / 800);
    EXPECT_EQ(line[3 * (2 * edge + 1)], 0xFF);  // red: white
    EXPECT_EQ(line[3 * (2 * edge + 2)], 0x00);  // blue
    EXPECT_EQ(line[3 * (2 * edge + 2) + 2], 0xAA);
}

TEST(Screenshot, SavesMode13At1280By960ThroughThePalette) {
    std::filesystem::path const directory = scratch_directory("screenshot-graphics");
    Machine m;
    m.mode = graphics_mode;
    m.dac[9] = {63, 31, 15};
    for (int y = 9; y <= 11; ++y) {
        for (int x = 19; x <= 21; ++x) m.picture[320 * y + x] = 9;
    }
    Saved const saved{read_png(save_screenshot(m, {}, directory)), 320, 200};
    ASSERT_EQ(saved.png.width, 1280);
    ASSERT_EQ(saved.png.height, 960);
    ASSERT_EQ(saved.png.colour_type, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(saved.at(20, 10), 0xFF7D3Du);
    EXPECT_EQ(saved.at(18, 10), 0x000000u);
    EXPECT_EQ(saved.at(20, 12), 0x000000u);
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

// Run in a directory of its own, the working directory put back afterwards.
class TakeScreenshot : public ::testing::Test {
protected:
    void enter(std::filesystem::path const& directory) {
        std::filesystem::create_directories(directory);
        std::filesystem::current_path(directory);
    }
    void TearDown() override { std::filesystem::current_path(m_before); }

private:
    std::filesystem::path m_before = std::filesystem::current_path();
};

// F12 says where it saved the picture, on standard error and in the notice alike, the folder's name escaped as
// every message escapes what a name holds, and says why not once the folder is gone; the run goes on either way.
TEST_F(TakeScreenshot, SaysWhereOrWhyNotAndNeverThrows) {
    std::filesystem::path const home = scratch_directory("screenshot-report");
    std::filesystem::path const folder = home / "\x1B[31mred\nfolder";
    enter(folder);
    ScreenshotReport const saved = take_screenshot(Machine{}, {}, home.string());
    EXPECT_EQ(saved.line, "zhqapp: saved ~/\\x1B[31mred\\nfolder/zhqapp-0001.png\n");
    EXPECT_EQ(saved.notice, "Screenshot saved as ~/\\x1B[31mred\\nfolder/zhqapp-0001.png");
    EXPECT_TRUE(std::filesystem::exists(folder / "zhqapp-0001.png"));

    std::filesystem::remove_all(folder);
    ScreenshotReport const gone = take_screenshot(Machine{}, {}, home.string());
    EXPECT_EQ(gone.line, "zhqapp: no screenshot: cannot find the current directory: No such file or directory\n");
    EXPECT_EQ(gone.notice, "No screenshot: cannot find the current directory: No such file or directory");
}

}  // namespace
