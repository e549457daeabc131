// Makes the program's icon at build time: DIRECTORY/hicolor/NxN/apps/NAME.png in each size N given, and a
// header with the 64x64 icon that the window shows.
// Usage: make_icons DIRECTORY NAME HEADER N...

#include <filesystem>
#include <fstream>
#include <iostream>

#include "icon.h"
#include "platform/outputs/png_file.h"
#include "platform/picture_output.h"

// Draws and writes one PNG for each size argument, then draws a separate 64-pixel icon for the
// header, whatever sizes were asked for. Returns 2 for too few arguments and 1 when an output
// fails; PNGs written before a failure stay on disk.
int main(int argc, char** argv) {
    // The program name, three fixed arguments and at least one size make five; sizes start at
    // argv[4].
    if (argc < 5) {
        std::cerr << "usage: make_icons DIRECTORY NAME HEADER N...\n";
        return 2;
    }
    try {
        for (int i = 4; i < argc; ++i) {
            int const size = std::stoi(argv[i]);
            std::string const name = std::to_string(size) + "x" + std::to_string(size);
            std::filesystem::path const directory = std::filesystem::path(argv[1]) / "hicolor" / name / "apps";
            std::filesystem::create_directories(directory);
            IconImage const icon = draw_icon(size);
            write_rgba_png(directory / (std::string(argv[2]) + ".png"), size, size, icon.pixels.data());
        }
        IconImage const window_icon = draw_icon(64);
        std::ofstream header(argv[3]);
        header << "#pragma once\n// Made by make_icons at build time: the window's icon, 64x64, row-major 0xAARRGGBB.\n"
               << "#include <cstdint>\ninline constexpr int window_icon_size = 64;\n"
               << "inline constexpr std::uint32_t window_icon_pixels[] = {\n";
        for (std::size_t i = 0; i < window_icon.pixels.size(); ++i) {
            // Eight pixels to a line, so i = 7 ends the first and i = 4095 the last, leaving the
            // closing brace on its own line.
            header << "0x" << std::hex << window_icon.pixels[i] << "u," << (i % 8 == 7 ? "\n" : " ");
        }
        header << "};\n";
        // Closing flushes buffered text, so a late write error shows in the test below, as does a
        // failed open.
        header.close();
        if (!header) {
            std::cerr << "make_icons: cannot write " << argv[3] << '\n';
            return 1;
        }
    } catch (OutputFailure const& failure) {
        std::cerr << "make_icons: " << failure.what() << '\n';
        return 1;
    }
    return 0;
}
