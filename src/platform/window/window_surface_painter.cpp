#include "platform/window/window_surface_painter.h"

namespace {

bool takes_scaled_pixels(SDL_Surface const& surface) {
    Uint32 const format = surface.format->format;
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;  // 0xAARRGGBB or 0x..RRGGBB
}

}  // namespace

bool SurfacePainter::can_paint(SDL_Window* window) { return SDL_GetWindowSurface(window) != nullptr; }

SurfacePainter::SurfacePainter(SDL_Window* window) : m_window(window) {
    if (SDL_Surface* surface = SDL_GetWindowSurface(m_window)) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(m_window);
    }
}

void SurfacePainter::paint(IndexedPicture const& picture, RgbPalette const& palette, bool window_lost) {
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);  // made again after the window's size changed
    if (!surface || SDL_LockSurface(surface) != 0) return;
    Redraw const redraw = window_lost || surface != m_surface ? Redraw::all : Redraw::changes;
    m_surface = surface;
    PixelRect drawn;
    if (takes_scaled_pixels(*surface)) {
        drawn = m_scaler.draw(picture, palette, redraw, static_cast<std::uint32_t*>(surface->pixels), surface->w,
                              surface->h, surface->pitch / 4);
    } else {
        m_converted.resize(static_cast<std::size_t>(surface->w) * surface->h);
        drawn = m_scaler.draw(picture, palette, redraw, m_converted.data(), surface->w, surface->h, surface->w);
        if (drawn.height > 0) {  // the drawn rows, whole, into the window's format
            auto* const rows = static_cast<std::uint8_t*>(surface->pixels) + drawn.y * surface->pitch;
            SDL_ConvertPixels(surface->w, drawn.height, SDL_PIXELFORMAT_ARGB8888,
                              m_converted.data() + static_cast<std::size_t>(drawn.y) * surface->w, surface->w * 4,
                              surface->format->format, rows, surface->pitch);
        }
    }
    SDL_UnlockSurface(surface);
    SDL_Rect const rect = {drawn.x, drawn.y, drawn.width, drawn.height};
    if (rect.w > 0 && rect.h > 0) SDL_UpdateWindowSurfaceRects(m_window, &rect, 1);
}
