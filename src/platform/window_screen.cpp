/*
 * Opens an SDL window and shows the machine's picture in it through a renderer. Each show renders
 * the picture as palette indices, turns them into colours in a streaming texture of the picture's
 * own size, enlarges that by whole factors into a second texture, and scales the result to the 4:3
 * area of the window. Both textures are kept between shows and made again when their sizes change
 * or after forget_textures. The constructor must get video, window and renderer in that order, and
 * undoes what it has done before it throws.
 */
#include "platform/window_screen.h"

#include <algorithm>
#include <string>

namespace {

constexpr int default_scale = 3;  // 960x720
constexpr int window_unit_width = 320;
constexpr int window_unit_height = 240;

[[noreturn]] void unavailable(std::string const& what) {
    // Takes SDL's current error text, so a caller with a better explanation sets it first, as
    // start_video does.
    throw WindowUnavailable(what + " (" + SDL_GetError() + "); zhqapp --headless runs without a window");
}

bool is_set(char const* variable) {
    char const* value = SDL_getenv(variable);
    return value && *value;
}

// Starts SDL's video on a driver that shows something. Left to itself SDL would fall back to drivers that draw
// nowhere, and the user would see nothing; a driver named in SDL_VIDEODRIVER is taken as it is.
void start_video() {
    if (is_set("SDL_VIDEODRIVER")) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) unavailable("SDL cannot start its video");
        return;
    }
    std::string first_error;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        std::string const driver = SDL_GetVideoDriver(i);
        if (driver == "offscreen" || driver == "dummy" || driver == "evdev") continue;
        if (driver == "wayland" && !is_set("WAYLAND_DISPLAY")) continue;  // no compositor to ask
        // Names one driver for the next attempt, so that SDL does not choose for itself.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return;
        // The first failure is kept, because each later attempt may replace SDL's error text.
        if (first_error.empty()) first_error = SDL_GetError();
    }
    // Puts the kept error back where unavailable reads it; when every driver was skipped there is
    // none, and a general text stands in.
    SDL_SetError("%s", first_error.empty() ? "SDL has no video driver for a display" : first_error.c_str());
    unavailable("no display to open it on");
}

// The default size, made smaller while it does not fit on the desktop.
int opening_scale(WindowOptions const& options) {
    // A size asked for is used as it is, even when it is larger than the desktop.
    if (options.scale > 0) return options.scale;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return default_scale;
    // On a usable area of 800x600, scale 3 needs 960x720 and is too large, while 2 needs 640x480
    // and fits. Scale 1 is the least, whether it fits or not.
    int scale = default_scale;
    while (scale > 1 && (scale * window_unit_width > usable.w || scale * window_unit_height > usable.h)) --scale;
    return scale;
}

}  // namespace

WindowScreen::WindowScreen(WindowOptions const& options) : m_fullscreen(options.fullscreen) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // main turns SIGINT and SIGTERM into close requests itself
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");        // the retrace clock sets the pace, not the display
    start_video();

    // Needs the video started, since it asks for the desktop's bounds.
    int const scale = opening_scale(options);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (m_fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_window = SDL_CreateWindow("zhqapp", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, scale * window_unit_width,
                                scale * window_unit_height, flags);
    if (!m_window) {
        // The destructor does not run when a constructor throws, so each failure from here on
        // cleans up by hand.
        SDL_Quit();
        unavailable("SDL cannot open it");
    }
    SDL_SetWindowMinimumSize(m_window, window_unit_width, window_unit_height);
    // A renderer that can draw into textures is preferred, for the enlarged picture; failing that,
    // any renderer will do.
    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_renderer) {
        SDL_DestroyWindow(m_window);
        SDL_Quit();
        unavailable("SDL cannot draw into it");
    }
    SDL_RendererInfo info;
    // If this fails the limits stay 0, which draw_picture takes as no known limit.
    if (SDL_GetRendererInfo(m_renderer, &info) == 0) {
        m_largest_texture_width = info.max_texture_width;
        m_largest_texture_height = info.max_texture_height;
    }
    if (m_fullscreen) SDL_ShowCursor(SDL_DISABLE);
    // Black until the first show.
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderPresent(m_renderer);
}

WindowScreen::~WindowScreen() {
    // Textures belong to the renderer and must go before it; afterwards their pointers would be
    // dangling.
    forget_textures();
    SDL_DestroyRenderer(m_renderer);
    SDL_DestroyWindow(m_window);
    SDL_Quit();
}

void WindowScreen::forget_textures() {
    if (m_picture_texture) SDL_DestroyTexture(m_picture_texture);
    if (m_prescaled_texture) SDL_DestroyTexture(m_prescaled_texture);
    m_picture_texture = nullptr;
    m_prescaled_texture = nullptr;
    m_picture_width = m_picture_height = m_prescaled_width = m_prescaled_height = 0;
}

void WindowScreen::toggle_fullscreen() {
    m_fullscreen = !m_fullscreen;
    SDL_SetWindowFullscreen(m_window, m_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_ShowCursor(m_fullscreen ? SDL_DISABLE : SDL_ENABLE);
}

void WindowScreen::show(Machine const& machine, TextBlink blink) {
    render_vga_picture(machine, font_8x14(), blink, m_picture);
    // A change of video mode can change the picture's size. The enlarged texture depends on it
    // too, so both are dropped.
    if (!m_picture_texture || m_picture_width != m_picture.width || m_picture_height != m_picture.height) {
        forget_textures();
        m_picture_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                              m_picture.width, m_picture.height);
        // The pointer stays null, so the next show tries again.
        if (!m_picture_texture) return;
        SDL_SetTextureScaleMode(m_picture_texture, SDL_ScaleModeNearest);
        m_picture_width = m_picture.width;
        m_picture_height = m_picture.height;
    }
    fill_picture_texture(machine.dac);
    draw_picture();
}

void WindowScreen::fill_picture_texture(Dac const& dac) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_picture_texture, nullptr, &pixels, &pitch) != 0) return;
    RgbPalette const palette = rgb_palette(dac);
    for (int y = 0; y < m_picture.height; ++y) {
        // The pitch is in bytes and may be larger than the width times 4, so each row is found
        // from it rather than by running on from the row before.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        std::uint8_t const* indices = m_picture.pixels.data() + static_cast<std::size_t>(y) * m_picture.width;
        // Each index picks a palette colour, and the OR makes its alpha byte opaque.
        for (int x = 0; x < m_picture.width; ++x) row[x] = 0xFF000000u | palette[indices[x]];
    }
    SDL_UnlockTexture(m_picture_texture);
}

void WindowScreen::draw_picture() {
    int output_width = 0, output_height = 0;
    // Asked for at every draw, in real pixels, which on a high-DPI display can outnumber the
    // window's own units.
    SDL_GetRendererOutputSize(m_renderer, &output_width, &output_height);
    DisplayGeometry const geometry = display_geometry(m_picture_width, m_picture_height, output_width, output_height);
    SDL_Rect const target = {geometry.target.x, geometry.target.y, geometry.target.width, geometry.target.height};

    int prescaled_width = m_picture_width * geometry.prescale_x;
    int prescaled_height = m_picture_height * geometry.prescale_y;
    // Cut down to the largest whole multiple the renderer can hold, so that every pixel stays
    // equally wide: a picture 640 wide at factor 4 needs 2560, and with a limit of 2048 it gets
    // 2048 / 640 = 3, so 1920. The factor never falls below 1.
    if (m_largest_texture_width > 0 && prescaled_width > m_largest_texture_width) {
        prescaled_width = m_picture_width * std::max(1, m_largest_texture_width / m_picture_width);
    }
    if (m_largest_texture_height > 0 && prescaled_height > m_largest_texture_height) {
        prescaled_height = m_picture_height * std::max(1, m_largest_texture_height / m_picture_height);
    }
    // Made again only when the enlarged size changes, or when there is no texture, as after a
    // failed attempt.
    if (SDL_RenderTargetSupported(m_renderer) &&
        (!m_prescaled_texture || prescaled_width != m_prescaled_width || prescaled_height != m_prescaled_height)) {
        if (m_prescaled_texture) SDL_DestroyTexture(m_prescaled_texture);
        m_prescaled_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                                prescaled_width, prescaled_height);
        if (m_prescaled_texture) SDL_SetTextureScaleMode(m_prescaled_texture, SDL_ScaleModeLinear);
        m_prescaled_width = prescaled_width;
        m_prescaled_height = prescaled_height;
    }

    // When there is no enlarged texture or it cannot be drawn into, the picture's own texture is
    // scaled straight to the window.
    bool const prescaled = m_prescaled_texture && SDL_SetRenderTarget(m_renderer, m_prescaled_texture) == 0;
    if (prescaled) {
        SDL_RenderCopy(m_renderer, m_picture_texture, nullptr, nullptr);
        // Back to the window; otherwise the clear and the copy below would still go into the
        // texture.
        SDL_SetRenderTarget(m_renderer, nullptr);
    }
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    // Clears the whole window, which leaves black bars wherever the target does not reach.
    SDL_RenderClear(m_renderer);
    // Without render targets the pixels stay sharp, though their sizes may then differ by one.
    SDL_RenderCopy(m_renderer, prescaled ? m_prescaled_texture : m_picture_texture, nullptr, &target);
    SDL_RenderPresent(m_renderer);
}
