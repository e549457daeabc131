/*
 * Checks how ShownScreen decides whether the monitor's picture needs drawing again. Each case
 * records a machine and its blink as shown, changes one thing and asks whether the record still
 * matches. The answer depends on the mode: the cursor and both blinks count in text mode and are
 * ignored in mode 0x13.
 */
#include "platform/interactive/shown_screen.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Between presents only the mode, the DAC, and in text mode the cursor and the blink change what is seen.
TEST(ShownScreen, IsOutOfDateOnlyWhenWhatTheMonitorShowsHasChanged) {
    struct Case {
        char const* name;
        std::uint8_t mode;
        // Changes the machine or the blink in place after they were recorded, so the record must
        // not follow them.
        std::function<void(Machine&, TextBlink&)> change;
        bool out_of_date;
    };
    Case const cases[] = {
        {"nothing changed", text_mode, [](Machine&, TextBlink&) {}, false},
        {"a DAC entry", graphics_mode, [](Machine& m, TextBlink&) { m.dac[7].red = 1; }, true},
        {"the mode", text_mode, [](Machine& m, TextBlink&) { m.mode = graphics_mode; }, true},
        {"the cursor in text mode", text_mode, [](Machine& m, TextBlink&) { m.cursor = 0x0102; }, true},
        {"the cursor in mode 0x13", graphics_mode, [](Machine& m, TextBlink&) { m.cursor = 0x0102; }, false},
        {"the cursor's blink in text mode", text_mode, [](Machine&, TextBlink& b) { b.cursor_on = false; }, true},
        {"the characters' blink in text mode", text_mode, [](Machine&, TextBlink& b) { b.characters_on = false; },
         true},
        {"either blink in mode 0x13", graphics_mode,
         [](Machine&, TextBlink& b) {
             b.cursor_on = false;
             b.characters_on = false;
         },
         false},
        // Picture memory changes only with a present, which draws anyway.
        {"picture memory", graphics_mode, [](Machine& m, TextBlink&) { m.picture[0] = 9; }, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Machine machine;
        machine.mode = c.mode;
        // The cases that switch a part of the blink off rely on a new TextBlink having both parts
        // on.
        TextBlink blink;
        // New for each case, since the first check needs a record in which nothing has been shown.
        ShownScreen shown;
        EXPECT_TRUE(shown.out_of_date(machine, blink));  // nothing shown yet
        shown.shown(machine, blink);
        c.change(machine, blink);
        EXPECT_EQ(shown.out_of_date(machine, blink), c.out_of_date);
    }
}

}  // namespace
