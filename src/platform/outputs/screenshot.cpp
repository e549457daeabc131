#include "platform/outputs/screenshot.h"

#include <cstdio>
#include <system_error>
#include <vector>

#include "platform/display/font_8x16.h"
#include "platform/display/picture_scaler.h"
#include "platform/outputs/png_file.h"
#include "platform/path_text.h"
#include "platform/picture_output.h"

namespace {

std::filesystem::path first_free_name(std::filesystem::path const& directory) {
    for (int n = 1; n <= 9999; ++n) {
        char name[20];
        std::snprintf(name, sizeof name, "zhqapp-%04d.png", n);
        std::filesystem::path const path = directory / name;
        std::error_code error;
        if (!std::filesystem::exists(path, error) && !error) return path;
        if (error) throw OutputFailure("cannot look into " + printable_path(directory) + ": " + error.message());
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
    int const width = saved_width(picture), height = width * 3 / 4;
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(width) * height);
    PictureScaler().draw(picture, rgb_palette(machine.dac), Redraw::all, rgb.data(), width, height, width);
    write_rgb_png(path, width, height, rgb.data());
    return path;
}

ScreenshotReport take_screenshot(Machine const& machine, TextBlink blink, std::string_view home) {
    try {
        std::error_code error;
        std::filesystem::path const directory = std::filesystem::current_path(error);
        if (error) throw OutputFailure("cannot find the current directory: " + error.message());
        std::filesystem::path const shown = path_from_home(save_screenshot(machine, blink, directory), home);
        return {"Screenshot saved as " + printable_path(shown), "zhqapp: saved " + printable_path(shown) + "\n"};
    } catch (OutputFailure const& failure) {
        std::string const reason = message_from_home(failure.what(), home);
        return {"No screenshot: " + reason, "zhqapp: no screenshot: " + reason + "\n"};
    }
}
