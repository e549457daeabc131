#pragma once
// Mode 0x13's 320x200 picture for a terminal: through libchafa as coloured block symbols in character cells,
// or pixel for pixel in the kitty and iTerm2 protocols; in sixel by the program's own encoder, which keeps
// every colour.

#include <string>

#include "platform/machine_state.h"
#include "platform/terminal/cell_writer.h"
#include "platform/terminal/terminal_options.h"

struct ChafaCanvas;
struct ChafaTermInfo;

class TerminalPicture {
public:
    TerminalPicture();
    ~TerminalPicture();
    TerminalPicture(TerminalPicture const&) = delete;
    TerminalPicture& operator=(TerminalPicture const&) = delete;

    // The picture in width x height cells of block symbols.
    CellGrid symbols(Machine const& machine, int width, int height, bool block_symbols_only);

    // The picture as one image of width x height cells, each cell_width x cell_height pixels: each of its
    // pixels the picture's pixel nearest to it, so that the 4:3 picture keeps its sharp pixels.
    std::string image(Machine const& machine, TerminalGraphics protocol, int width, int height, int cell_width,
                      int cell_height);

private:
    ChafaCanvas* canvas_for(TerminalGraphics protocol, int width, int height, int cell_width, int cell_height,
                            bool block_symbols_only);

    ChafaCanvas* m_canvas = nullptr;
    ChafaTermInfo* m_term_info = nullptr;
    struct Shape {
        TerminalGraphics protocol;
        int width, height, cell_width, cell_height;
        bool block_symbols_only;
        bool operator==(Shape const&) const = default;
    };
    Shape m_shape{};
};
