#include "platform/outputs/screenshot.h"

#include <cstdio>
#include <vector>

#include "platform/display/font_8x16.h"
#include "platform/outputs/png_file.h"
#include "platform/path_text.h"
#include "platform/picture_output.h"

namespace {

std::filesystem::path first_free_name(std::filesystem::path const& directory) {
    for (int n = 1; n <= 9999; ++n) {
        char name[20];
        std::snprintf(name, sizeof name, "zhqapp-%04d.png", n);
        std::filesystem::path const path = directory / name;
        if (!std::filesystem::exists(path)) return path;
    }
    throw OutputFailure("zhqapp-0001.png to zhqapp-9999.png all exist in " + printable_path(directory));
}

}  // namespace

std::filesystem::path save_screenshot(Machine const& machine, TextBlink blink, std::filesystem::path const& directory) {
    std::filesystem::path const path = first_free_name(directory);
    if (machine.mode == graphics_mode) {
        write_indexed_png(path, 320, 200, machine.picture.data(), machine.dac);
        return path;
    }
    IndexedPicture picture;
    render_vga_picture(machine, font_8x16(), blink, picture);
    RgbPalette const palette = rgb_palette(machine.dac);
    std::vector<std::uint32_t> rgb(picture.pixels.size());
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = palette[picture.pixels[i]];
    write_rgb_png(path, picture.width, picture.height, rgb.data());
    return path;
}
