// Each PNG writer through libpng's reader, on a 3x2 picture whose bytes are worked out by hand. Built twice:
// with libpng's encoder among the unit tests, and with stb's (the WebAssembly build's) in a program of its own.

#include "platform/outputs/png_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/picture_output.h"
#include "support/png_reader.h"

namespace {

namespace fs = std::filesystem;

// The test program's own directory, removed when it ends.
struct PngScratch {
    // The process id keeps test programs that run at the same time out of each other's directory.
    fs::path path = fs::temp_directory_path() / ("zhq-png-" + std::to_string(getpid()));
    ~PngScratch() {
        // The error_code overload reports a failure instead of throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

fs::path fresh_file(char const* name) {
    // Made on the first call and destroyed at program exit, so one directory serves all the tests
    // here.
    static PngScratch const scratch;
    fs::path const& directory = scratch.path;
    fs::create_directories(directory);
    // An older file of this name goes first, so that a case can't pass by reading what the case
    // before it wrote; a name that isn't there is no error.
    fs::remove(directory / name);
    return directory / name;
}

TEST(PngFile, EachKindDecodesToItsPixels) {
    // Alpha is the top byte, then red, green and blue: 0x80FFFFFF becomes FF FF FF 80 as RGBA, and
    // as RGB just loses the 80, with no blending.
    std::uint32_t const colours[6] = {0xFF102030, 0x80FFFFFF, 0x00000000, 0x01020304, 0xFEDCBA98, 0x7F00FF00};
    struct Case {
        char const* name;
        int colour_type;
        std::vector<std::uint8_t> rows;  // as libpng reads them back
    };
    Case const cases[] = {
        {"rgb",
         PNG_COLOR_TYPE_RGB,
         {0x10, 0x20, 0x30, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x02, 0x03, 0x04, 0xDC, 0xBA, 0x98, 0, 0xFF, 0}},
        {"rgba", PNG_COLOR_TYPE_RGBA, {0x10, 0x20, 0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0,    0, 0,
                                       0x02, 0x03, 0x04, 0x01, 0xDC, 0xBA, 0x98, 0xFE, 0, 0xFF, 0, 0x7F}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path const file = fresh_file("picture.png");
        if (c.colour_type == PNG_COLOR_TYPE_RGB) {
            write_rgb_png(file, 3, 2, colours);
        } else {
            write_rgba_png(file, 3, 2, colours);
        }
        DecodedPng const png = read_png(file);
        EXPECT_EQ(png.width, 3);
        EXPECT_EQ(png.height, 2);
        EXPECT_EQ(png.bit_depth, 8);
        EXPECT_EQ(png.colour_type, c.colour_type);
        EXPECT_EQ(png.indices, c.rows);
    }
}

TEST(PngFile, AnIndexedPictureCarriesTheDacWidened) {
    std::uint8_t const indices[6] = {0, 1, 255, 255, 1, 0};
    Dac dac{};
    dac[1] = {63, 31, 1};
    dac[255] = {32, 0, 63};
    fs::path const file = fresh_file("indexed.png");
    write_indexed_png(file, 3, 2, indices, dac);
    DecodedPng const png = read_png(file);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.indices, std::vector<std::uint8_t>(indices, indices + 6));
    // Stops the test here if the palette is short, since entry 255 is read below.
    ASSERT_EQ(png.palette.size(), 256u);
    // (c * 255 + 31) / 63: 63 -> 255, 31 -> 125, 1 -> 4, 32 -> 130.
    EXPECT_EQ(png.palette[1].red, 255);
    EXPECT_EQ(png.palette[1].green, 125);
    EXPECT_EQ(png.palette[1].blue, 4);
    EXPECT_EQ(png.palette[255].red, 130);
    EXPECT_EQ(png.palette[255].blue, 255);
}

TEST(PngFile, ADirectoryThatIsMissingIsSaidByName) {
    // fresh_file makes the directory above, so "missing" is the one folder of the path that isn't
    // there.
    fs::path const file = fresh_file("x").parent_path() / "missing" / "x.png";
    std::uint32_t const pixel = 0;
    try {
        write_rgba_png(file, 1, 1, &pixel);
        // Reached when nothing was thrown; without it the test would pass with no check made.
        ADD_FAILURE() << "written";
    } catch (OutputFailure const& failure) {
        EXPECT_EQ(std::string(failure.what()), "cannot write " + file.string() + ": No such file or directory");
    }
}

}  // namespace
