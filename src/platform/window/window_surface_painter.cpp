/*
 * Draws the scaled picture into the window surface's memory and sends the display the rectangles
 * that were drawn. A paint fetches the surface, has the scaler draw everything or the changes
 * alone, copies the notice over that, converts rows where the surface has another format, then
 * updates the window. The surface and notice remembered from the last paint decide whether changes
 * alone will do.
 */
#include "platform/window/window_surface_painter.h"

#include <algorithm>

#include "platform/display/notice.h"

namespace {

bool takes_scaled_pixels(SDL_Surface const& surface) {
    Uint32 const format = surface.format->format;
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;  // 0xAARRGGBB or 0x..RRGGBB
}

}  // namespace

bool SurfacePainter::can_paint(SDL_Window* window) { return SDL_GetWindowSurface(window) != nullptr; }

SurfacePainter::SurfacePainter(SDL_Window* window) : m_window(window) {
    if (SDL_Surface* surface = SDL_GetWindowSurface(m_window)) {
        // Black until the first paint, which may come later.
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(m_window);
    }
}

void SurfacePainter::paint(IndexedPicture const& picture, RgbPalette const& palette, bool window_lost,
                           std::string_view notice) {
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);  // made again after the window's size changed
    // Leaving before m_surface and m_notice are set keeps a changed notice due for the next paint.
    if (!surface || SDL_LockSurface(surface) != 0) return;
    // A notice that comes, goes or changes leaves the scaler's picture under it to be drawn again.
    bool const all = window_lost || surface != m_surface || notice != m_notice;
    m_surface = surface;
    m_notice = notice;
    bool const direct = takes_scaled_pixels(*surface);
    if (!direct) m_converted.resize(static_cast<std::size_t>(surface->w) * surface->h);
    std::uint32_t* const pixels = direct ? static_cast<std::uint32_t*>(surface->pixels) : m_converted.data();
    // Counted in pixels, not bytes: a surface pitch of 2560 bytes gives 640.
    std::ptrdiff_t const pitch = direct ? surface->pitch / 4 : surface->w;
    // Each part on its own: sending the rectangle around them all would send the pixels between them too.
    m_rects.clear();
    auto const send = [this](PixelRect const& part) {
        // Empty parts are dropped, so a paint that changed nothing leaves m_rects empty and skips
        // the update below.
        if (part.width > 0 && part.height > 0) m_rects.push_back({part.x, part.y, part.width, part.height});
    };
    for (PixelRect const& part :
         m_scaler.draw(picture, palette, all ? Redraw::all : Redraw::changes, pixels, surface->w, surface->h, pitch)) {
        send(part);
    }
    if (!notice.empty()) {
        Notice const over =
            lay_out_notice(notice, display_geometry(picture.width, picture.height, surface->w, surface->h).target);
        for (int y = 0; y < over.area.height; ++y) {
            // The notice's rows lie packed at its own width, while the target advances by the
            // window's pitch.
            std::copy_n(over.pixels.begin() + static_cast<std::ptrdiff_t>(y) * over.area.width, over.area.width,
                        pixels + (over.area.y + y) * pitch + over.area.x);
        }
        send(over.area);
    }
    if (!direct) {
        // Runs after the notice is copied, so that its pixels are converted too. Just y and h
        // matter here: a part 50 wide at x 100 still has its rows converted from column 0.
        for (SDL_Rect const& part : m_rects) {  // the part's rows, whole, into the window's format
            auto* const rows = static_cast<std::uint8_t*>(surface->pixels) + part.y * surface->pitch;
            SDL_ConvertPixels(surface->w, part.h, SDL_PIXELFORMAT_ARGB8888,
                              m_converted.data() + static_cast<std::size_t>(part.y) * surface->w, surface->w * 4,
                              surface->format->format, rows, surface->pitch);
        }
    }
    SDL_UnlockSurface(surface);
    if (!m_rects.empty()) SDL_UpdateWindowSurfaceRects(m_window, m_rects.data(), static_cast<int>(m_rects.size()));
}
