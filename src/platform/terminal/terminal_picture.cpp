/*
 * Turns the 320x200 indexed picture into terminal output by two routes. For symbols, the picture
 * goes to chafa at its own size and the resulting characters and colours are read back cell by
 * cell into a CellGrid. For an image, the picture is first resampled to the exact pixel size of
 * the target cells, then encoded as sixel from DAC indices or printed by chafa from RGBA. Both
 * chafa routes share one cached canvas, which is rebuilt when the protocol or geometry changes.
 */
#include "platform/terminal/terminal_picture.h"

#include <chafa.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/vga_display.h"
#include "platform/pc.h"
#include "platform/terminal/sixel_image.h"

namespace {

constexpr int picture_width = 320;
constexpr int picture_height = 200;

// An automatic choice that was never resolved is drawn as symbols.
ChafaPixelMode pixel_mode_of(TerminalGraphics protocol) {
    switch (protocol) {
    case TerminalGraphics::sixel: return CHAFA_PIXEL_MODE_SIXELS;
    case TerminalGraphics::kitty: return CHAFA_PIXEL_MODE_KITTY;
    case TerminalGraphics::iterm2: return CHAFA_PIXEL_MODE_ITERM2;
    case TerminalGraphics::automatic:
    case TerminalGraphics::symbols: break;
    }
    return CHAFA_PIXEL_MODE_SYMBOLS;
}

// The picture as an image of width x height pixels, each the picture's pixel under its centre: as DAC
// indices, or as RGBA.
std::vector<std::uint8_t> nearest_indices(Machine const& machine, int width, int height) {
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::size_t at = 0;
    for (int y = 0; y < height; ++y) {
        // Doubling both sides samples at pixel centres in whole numbers. With height 480, rows 0
        // and 1 give 200/960 and 600/960, so source row 0, while rows 2 to 4 give source row 1.
        // The last row gives 959 * 200 / 960 = 199, so the index never passes the picture's edge;
        // the columns work the same way.
        int const source_row = (2 * y + 1) * picture_height / (2 * height);
        for (int x = 0; x < width; ++x) {
            indices[at++] = machine.picture[static_cast<std::size_t>(source_row * picture_width +
                                                                     (2 * x + 1) * picture_width / (2 * width))];
        }
    }
    return indices;
}

std::string nearest_pixels(Machine const& machine, int width, int height) {
    RgbPalette const palette = rgb_palette(machine.dac);
    // Filling with 0xff sets every alpha byte beforehand, so the loop writes three colour bytes
    // and steps over the fourth.
    std::string pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, '\xff');
    std::size_t at = 0;
    for (std::uint8_t const index : nearest_indices(machine, width, height)) {
        std::uint32_t const rgb = palette[index];
        pixels[at++] = static_cast<char>(rgb >> 16);
        pixels[at++] = static_cast<char>(rgb >> 8);
        pixels[at++] = static_cast<char>(rgb);
        ++at;  // opaque
    }
    return pixels;
}

}  // namespace

TerminalPicture::TerminalPicture() {
    // The default database belongs to chafa and is not released here; the fallback info is a
    // reference this object owns until its destructor.
    ChafaTermDb* const database = chafa_term_db_get_default();
    m_term_info = chafa_term_db_get_fallback_info(database);
}

TerminalPicture::~TerminalPicture() {
    if (m_canvas) chafa_canvas_unref(m_canvas);
    if (m_term_info) chafa_term_info_unref(m_term_info);
}

// Gives a canvas that this object keeps owning: callers must not unref it, and it stays valid only
// until a call with a different shape replaces it. Every setting that affects the configuration
// must be part of Shape, or a change to it would go on using the old canvas.
ChafaCanvas* TerminalPicture::canvas_for(TerminalGraphics protocol, int width, int height, int cell_width,
                                         int cell_height, bool block_symbols_only) {
    Shape const shape{protocol, width, height, cell_width, cell_height, block_symbols_only};
    if (m_canvas && shape == m_shape) return m_canvas;
    if (m_canvas) chafa_canvas_unref(m_canvas);
    ChafaCanvasConfig* const config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, width, height);
    chafa_canvas_config_set_cell_geometry(config, cell_width, cell_height);
    chafa_canvas_config_set_pixel_mode(config, pixel_mode_of(protocol));
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    // Dithering and preprocessing can both alter colours; with them off, the DAC's colours enter
    // the conversion as they are.
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    if (protocol == TerminalGraphics::symbols) {
        ChafaSymbolMap* const symbols = chafa_symbol_map_new();
        chafa_symbol_map_add_by_tags(
            symbols, block_symbols_only
                         ? ChafaSymbolTags(CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID)
                         : ChafaSymbolTags(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
        chafa_canvas_config_set_symbol_map(config, symbols);
        // The configuration keeps what it needs of the map, so the local reference is dropped
        // here, as the configuration's own is once the canvas exists.
        chafa_symbol_map_unref(symbols);
        chafa_canvas_config_set_work_factor(config, 0.2F);  // 70 times a second
    } else {
        chafa_canvas_config_set_work_factor(config, 1.0F);  // the palette from every pixel
    }
    m_canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    m_shape = shape;
    return m_canvas;
}

CellGrid TerminalPicture::symbols(Machine const& machine, int width, int height, bool block_symbols_only) {
    // chafa takes a symbol cell as 1:2; the picture is handed over at its own size and scaled by chafa.
    ChafaCanvas* const canvas = canvas_for(TerminalGraphics::symbols, width, height, 8, 16, block_symbols_only);
    // At the picture's own size the sampling maps each pixel to itself (column 5 gives 11 * 320 /
    // 640 = 5), so this only turns indices into RGBA.
    std::string const pixels = nearest_pixels(machine, picture_width, picture_height);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, reinterpret_cast<guint8 const*>(pixels.data()),
                                 picture_width, picture_height, picture_width * 4);
    CellGrid grid{width, height, std::vector<Cell>(static_cast<std::size_t>(width * height))};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            gint foreground = 0, background = 0;
            chafa_canvas_get_colors_at(canvas, x, y, &foreground, &background);
            Cell& cell = grid.cells[static_cast<std::size_t>(y * width + x)];
            cell.character = chafa_canvas_get_char_at(canvas, x, y);
            // Chafa packs a colour as 0x00RRGGBB in a signed int; the mask keeps just the 24
            // colour bits for the cell.
            cell.foreground = static_cast<std::uint32_t>(foreground) & 0xffffff;
            cell.background = static_cast<std::uint32_t>(background) & 0xffffff;
        }
    }
    return grid;
}

std::string TerminalPicture::image(Machine const& machine, TerminalGraphics protocol, int width, int height,
                                   int cell_width, int cell_height) {
    // Cells become pixels here: 80x30 cells of 8x16 make a 640x480 image, in which each source
    // column is two pixels wide and each source row two or three high.
    int const pixel_width = width * cell_width, pixel_height = height * cell_height;
    // Sixel leaves before any canvas is made: its encoder takes DAC indices and the palette
    // separately, so no colour is converted or reduced on the way.
    if (protocol == TerminalGraphics::sixel) {
        return sixel_image(nearest_indices(machine, pixel_width, pixel_height), pixel_width, pixel_height,
                           rgb_palette(machine.dac));
    }
    ChafaCanvas* const canvas = canvas_for(protocol, width, height, cell_width, cell_height, false);
    std::string const pixels = nearest_pixels(machine, pixel_width, pixel_height);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, reinterpret_cast<guint8 const*>(pixels.data()),
                                 pixel_width, pixel_height, pixel_width * 4);
    // The printed string belongs to the caller, so it is copied by its length and then freed
    // together with its buffer.
    GString* const printed = chafa_canvas_print(canvas, m_term_info);
    std::string sequence(printed->str, printed->len);
    g_string_free(printed, TRUE);
    return sequence;
}
