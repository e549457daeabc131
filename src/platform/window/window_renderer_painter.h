#pragma once
// The picture drawn by an SDL renderer, for a GPU: the picture as a texture, enlarged by whole factors with
// sharp pixels into a second texture, which is scaled smoothly onto the window.

#include <SDL.h>

#include <string>

#include "platform/window/window_painter.h"

class RendererPainter final : public WindowPainter {
public:
    explicit RendererPainter(SDL_Renderer* renderer);  // takes the renderer over
    ~RendererPainter() override;
    RendererPainter(RendererPainter const&) = delete;
    RendererPainter& operator=(RendererPainter const&) = delete;

    void paint(IndexedPicture const& picture, RgbPalette const& palette, bool window_lost,
               std::string_view notice) override;
    void forget_textures() override;
    bool in_step_with_display() const override { return m_vsync; }

private:
    void fill_picture_texture(IndexedPicture const& picture, RgbPalette const& palette);
    void draw_picture(std::string_view notice);
    void draw_notice(std::string_view notice, PixelRect target);

    SDL_Renderer* m_renderer;
    SDL_Texture* m_picture_texture = nullptr;    // the picture at its own size, shown with sharp pixels
    SDL_Texture* m_prescaled_texture = nullptr;  // it enlarged by whole factors, smoothly scaled to the window
    int m_picture_width = 0, m_picture_height = 0;
    int m_prescaled_width = 0, m_prescaled_height = 0;
    int m_largest_texture_width = 0, m_largest_texture_height = 0;
    bool m_vsync = false;
    SDL_Texture* m_notice_texture = nullptr;  // the notice as drawn for m_notice_target
    std::string m_notice;
    PixelRect m_notice_target, m_notice_area;
};
