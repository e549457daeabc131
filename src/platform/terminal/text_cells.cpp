/*
 * Converts text memory, where each cell is a code byte followed by an attribute byte, into a grid
 * of Unicode characters and RGB colours.
 */
#include "platform/terminal/text_cells.h"

#include "platform/cp437.h"

CellGrid text_screen_cells(Machine const& machine, TextBlink blink) {
    RgbPalette const palette = rgb_palette(machine.dac);
    CellGrid grid{text_columns, text_rows, std::vector<Cell>(text_columns * text_rows)};
    for (std::size_t index = 0; index < grid.cells.size(); ++index) {
        std::uint8_t const code = machine.text[2 * index];
        std::uint8_t const attribute = machine.text[2 * index + 1];
        // Bit 7 blinks the character, so the background has only the colours 0-7.
        bool const hidden = (attribute & 0x80) && !blink.characters_on;
        // A hidden character becomes a space but keeps its background. Attribute 0x9E, for
        // example, is colour 14 on 1, blinking.
        grid.cells[index] = {hidden ? U' ' : cp437_glyph_to_unicode(code),
                             palette[text_colour_dac_entry(attribute & 0x0f)],
                             palette[text_colour_dac_entry((attribute >> 4) & 0x07)]};
    }
    return grid;
}
