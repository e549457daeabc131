#pragma once
// The picture scaled on the CPU straight into the window's own pixels, for displays without a GPU: there a
// renderer would do the same work in more steps, each of them on the CPU too.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/picture_scaler.h"
#include "platform/window/window_painter.h"

class SurfacePainter final : public WindowPainter {
public:
    // Whether the window gives its pixels to draw in; if not, no SurfacePainter can be made for it.
    static bool can_paint(SDL_Window* window);

    explicit SurfacePainter(SDL_Window* window);
    void paint(IndexedPicture const& picture, RgbPalette const& palette, bool window_lost,
               std::string_view notice) override;
    // At most one picture a refresh of the display: the 70 Hz retraces give more than a 60 Hz display shows.
    bool in_step_with_display() const override { return true; }

private:
    SDL_Window* m_window;
    PictureScaler m_scaler;
    SDL_Surface const* m_surface = nullptr;  // the window's pixels as of the last paint
    std::vector<std::uint32_t> m_converted;  // the scaled picture, when the window's pixels have another format
    std::string m_notice;                    // the notice drawn last
    std::vector<SDL_Rect> m_rects;           // the parts of the window drawn now, sent to the display
};
