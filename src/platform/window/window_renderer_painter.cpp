/*
 * Draws the picture with an SDL renderer in stages. The palette's colours go into a texture of the
 * picture's own size, that is enlarged into a render target, and the target is scaled smoothly
 * onto the window, with the notice on top. Textures are made when a paint finds them missing or of
 * the wrong size, so forget_textures can be called between paints at no cost but making them
 * again.
 */
#include "platform/window/window_renderer_painter.h"

#include <algorithm>

#include "platform/display/notice.h"

RendererPainter::RendererPainter(SDL_Renderer* renderer) : m_renderer(renderer) {
    SDL_RendererInfo info;
    // If the query fails the limits stay 0, which draw_picture reads as no known limit, and the
    // painter does not claim to be in step with the display.
    if (SDL_GetRendererInfo(m_renderer, &info) == 0) {
        m_largest_texture_width = info.max_texture_width;
        m_largest_texture_height = info.max_texture_height;
        m_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderPresent(m_renderer);
}

RendererPainter::~RendererPainter() {
    // The textures go first, because destroying the renderer frees them too and their pointers
    // would then dangle.
    forget_textures();
    SDL_DestroyRenderer(m_renderer);
}

void RendererPainter::forget_textures() {
    if (m_picture_texture) SDL_DestroyTexture(m_picture_texture);
    if (m_prescaled_texture) SDL_DestroyTexture(m_prescaled_texture);
    if (m_notice_texture) SDL_DestroyTexture(m_notice_texture);
    m_picture_texture = nullptr;
    m_prescaled_texture = nullptr;
    m_notice_texture = nullptr;
    m_notice.clear();
    m_picture_width = m_picture_height = m_prescaled_width = m_prescaled_height = 0;
}

void RendererPainter::paint(IndexedPicture const& picture, RgbPalette const& palette, bool /*window_lost*/,
                            std::string_view notice) {
    // A change of picture size drops all the textures, the enlarged one and the notice included.
    if (!m_picture_texture || m_picture_width != picture.width || m_picture_height != picture.height) {
        forget_textures();
        m_picture_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                              picture.width, picture.height);
        // Nothing is drawn this time; the pointer is still null, so the next paint tries again.
        if (!m_picture_texture) return;
        SDL_SetTextureScaleMode(m_picture_texture, SDL_ScaleModeNearest);
        m_picture_width = picture.width;
        m_picture_height = picture.height;
    }
    fill_picture_texture(picture, palette);
    draw_picture(notice);
}

void RendererPainter::fill_picture_texture(IndexedPicture const& picture, RgbPalette const& palette) {
    void* pixels = nullptr;
    int pitch = 0;
    // The texture then keeps its earlier contents, and draw_picture still presents them.
    if (SDL_LockTexture(m_picture_texture, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < picture.height; ++y) {
        // Rows lie pitch bytes apart, which may be more than four times the width, so each row's
        // start is worked out from pitch.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        std::uint8_t const* indices = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
        for (int x = 0; x < picture.width; ++x) row[x] = 0xFF000000u | palette[indices[x]];
    }
    SDL_UnlockTexture(m_picture_texture);
}

void RendererPainter::draw_picture(std::string_view notice) {
    int output_width = 0, output_height = 0;
    SDL_GetRendererOutputSize(m_renderer, &output_width, &output_height);
    DisplayGeometry const geometry = display_geometry(m_picture_width, m_picture_height, output_width, output_height);
    SDL_Rect const target = {geometry.target.x, geometry.target.y, geometry.target.width, geometry.target.height};

    int prescaled_width = m_picture_width * geometry.prescale_x;
    int prescaled_height = m_picture_height * geometry.prescale_y;
    if (m_largest_texture_width > 0 && prescaled_width > m_largest_texture_width) {
        // Stays a whole multiple of the picture within the limit: 720 pixels enlarged 6 times are
        // 4320, and a limit of 4096 allows 4096 / 720 = 5 times, or 3600. The factor does not go
        // below 1.
        prescaled_width = m_picture_width * std::max(1, m_largest_texture_width / m_picture_width);
    }
    if (m_largest_texture_height > 0 && prescaled_height > m_largest_texture_height) {
        prescaled_height = m_picture_height * std::max(1, m_largest_texture_height / m_picture_height);
    }
    // The window's size matters here only through the factors, so a resize that leaves them alone
    // keeps the texture.
    if (SDL_RenderTargetSupported(m_renderer) &&
        (!m_prescaled_texture || prescaled_width != m_prescaled_width || prescaled_height != m_prescaled_height)) {
        if (m_prescaled_texture) SDL_DestroyTexture(m_prescaled_texture);
        m_prescaled_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                                prescaled_width, prescaled_height);
        if (m_prescaled_texture) SDL_SetTextureScaleMode(m_prescaled_texture, SDL_ScaleModeLinear);
        m_prescaled_width = prescaled_width;
        m_prescaled_height = prescaled_height;
    }

    // Becomes false when the texture could not be made or cannot be drawn into; the picture's own
    // texture then goes straight to the window.
    bool const prescaled = m_prescaled_texture && SDL_SetRenderTarget(m_renderer, m_prescaled_texture) == 0;
    if (prescaled) {
        SDL_RenderCopy(m_renderer, m_picture_texture, nullptr, nullptr);
        // Drawing has to return to the window before the clear, or the enlarged picture would be
        // wiped instead.
        SDL_SetRenderTarget(m_renderer, nullptr);
    }
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    // Also blackens the bars beside or above the picture, which the copy does not cover.
    SDL_RenderClear(m_renderer);
    // Without render targets the pixels stay sharp, though their sizes may then differ by one.
    SDL_RenderCopy(m_renderer, prescaled ? m_prescaled_texture : m_picture_texture, nullptr, &target);
    if (!notice.empty()) draw_notice(notice, geometry.target);
    SDL_RenderPresent(m_renderer);
}

void RendererPainter::draw_notice(std::string_view notice, PixelRect target) {
    // Laying out the notice is repeated only when its text or the picture's place changes; other
    // paints reuse the texture.
    if (!m_notice_texture || notice != m_notice || target != m_notice_target) {
        if (m_notice_texture) SDL_DestroyTexture(m_notice_texture);
        m_notice_texture = nullptr;
        Notice const over = lay_out_notice(notice, target);
        if (over.pixels.empty()) return;
        m_notice_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                             over.area.width, over.area.height);
        if (!m_notice_texture) return;
        SDL_UpdateTexture(m_notice_texture, nullptr, over.pixels.data(), over.area.width * 4);
        // Recorded only once the texture exists, so the three fields describe the texture that is
        // held.
        m_notice = notice;
        m_notice_target = target;
        m_notice_area = over.area;
    }
    SDL_Rect const area = {m_notice_area.x, m_notice_area.y, m_notice_area.width, m_notice_area.height};
    SDL_RenderCopy(m_renderer, m_notice_texture, nullptr, &area);
}
