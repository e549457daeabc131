#pragma once
// What a back-end last put on its display, to tell whether the machine must be drawn again between presents:
// picture and text memory change only with a present, but the mode, the DAC, and in text mode the cursor and
// the blink change without one.

#include <cstdint>
#include <optional>

#include "platform/display/vga_display.h"
#include "platform/machine_state.h"

class ShownScreen {
public:
    bool out_of_date(Machine const& machine, TextBlink blink) const;
    void shown(Machine const& machine, TextBlink blink);

private:
    struct State {
        std::uint8_t mode;
        Dac dac;
        std::uint16_t cursor;
        TextBlink blink;
    };
    std::optional<State> m_shown;
};
