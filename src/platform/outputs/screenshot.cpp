/*
 * Renders the machine's screen as an indexed picture, scales it through the palette into an RGB
 * buffer and writes that as a PNG under an unused numbered name. Separately, name_as_read shortens
 * a path for display.
 */
#include "platform/outputs/screenshot.h"

#include <cstdio>
#include <vector>

#include "platform/display/font_8x16.h"
#include "platform/display/picture_scaler.h"
#include "platform/outputs/png_file.h"
#include "platform/path_text.h"
#include "platform/picture_output.h"
#include "platform/trace_text.h"

namespace {

// Gaps are filled: with 0001 and 0003 present, the result is 0002.
std::filesystem::path first_free_name(std::filesystem::path const& directory) {
    for (int n = 1; n <= 9999; ++n) {
        char name[20];
        std::snprintf(name, sizeof name, "zhqapp-%04d.png", n);
        std::filesystem::path const path = directory / name;
        if (!std::filesystem::exists(path)) return path;
    }
    throw OutputFailure("zhqapp-0001.png to zhqapp-9999.png all exist in " + printable_path(directory));
}

// The picture's own pixels on each side of the 4:3 size it is saved at: four times 320 for the graphics
// screen, twice 720 for the text screen, the height three quarters of the width.
int saved_width(IndexedPicture const& picture) { return picture.width * (picture.width < 640 ? 4 : 2); }

}  // namespace

std::filesystem::path save_screenshot(Machine const& machine, TextBlink blink, std::filesystem::path const& directory) {
    std::filesystem::path const path = first_free_name(directory);
    IndexedPicture picture;
    render_vga_picture(machine, font_8x16(), blink, picture);
    // The picture's own height plays no part, so the image is stretched to 4:3: a width of 320
    // gives 1280, then 1280 * 3 / 4 = 960.
    int const width = saved_width(picture), height = width * 3 / 4;
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(width) * height);
    PictureScaler().draw(picture, rgb_palette(machine.dac), Redraw::all, rgb.data(), width, height, width);
    write_rgb_png(path, width, height, rgb.data());
    return path;
}

std::string name_as_read(std::filesystem::path const& file, std::string_view home) {
    std::filesystem::path const home_folder = path_from_text(home).lexically_normal();
    // An empty or relative home shortens nothing, and neither does a root, under which every
    // absolute path would otherwise begin with "~/".
    if (home_folder.is_absolute() && home_folder != home_folder.root_path()) {
        std::filesystem::path const relative = file.lexically_normal().lexically_relative(home_folder);
        if (relative == ".") return "~";
        // With home /home/ann, /home/ann/pics/a.png reads ~/pics/a.png, while /home/bob/a.png
        // becomes ../bob/a.png and is shown whole. A relative file against an absolute home gives
        // an empty result and is shown as it is.
        if (!relative.empty() && *relative.begin() != "..") return valid_utf8("~/" + path_text(relative));
    }
    return valid_utf8(path_text(file));
}
