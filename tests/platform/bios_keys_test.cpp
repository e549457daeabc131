/*
 * Short scripts of keyboard events go through a BiosKeyboard, and the codes it leaves in a
 * KeyBuffer are compared with the list a program should read. One press may arrive as a key event
 * and then its text, so the order of events within a script matters. feed plays a script, closes
 * the batch, drains the buffer, and also gathers the keys that key_down reports as the back end's
 * own. One table covers the codes, the other the keys kept from the program.
 */
#include "platform/bios_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One thing the window reports: a key going down, text typed, or the end of what it has for now.
struct Event {
    // key counts only for down and utf8 only for text; done uses neither, hence the defaults on
    // both.
    enum { down, text, done } what;
    KeyDown key{};
    char const* utf8 = "";
};

// A letter of 0 stands for a key that has none, such as Enter, an arrow or the space bar.
Event down(KeyKind kind, char letter = 0) { return {Event::down, {kind, letter}}; }
Event down_with(KeyDown key) { return {Event::down, key}; }
Event text(char const* utf8) { return {Event::text, {}, utf8}; }
Event const done{Event::done};

// The three flags after the letter are control, Alt and AltGr, in that order.
KeyDown with_control(char letter) { return {KeyKind::typing, letter, true, false, false}; }
KeyDown with_alt(KeyKind kind, char letter = 0) { return {kind, letter, false, true, false}; }
KeyDown with_alt_gr(KeyKind kind, char letter = 0) { return {kind, letter, false, false, true}; }

struct Outcome {
    std::vector<int> codes;
    std::vector<BackEndKey> own_key;
};

// Feeds the events, then ends the batch, and collects what the program would read.
Outcome feed(std::vector<Event> const& events) {
    // A fresh keyboard and buffer for each script, so that a press still waiting for its text
    // cannot leak into the next case.
    BiosKeyboard keyboard;
    KeyBuffer keys;
    Outcome outcome;
    for (Event const& event : events) {
        switch (event.what) {
        case Event::down:
            // Codes for the program go into keys, while the return value names a key meant for the
            // back end, or none.
            if (BackEndKey const key = keyboard.key_down(event.key, keys); key != BackEndKey::none) {
                outcome.own_key.push_back(key);
            }
            break;
        case Event::text: keyboard.text_typed(event.utf8, keys); break;
        case Event::done: keyboard.events_done(keys); break;
        }
    }
    // An arrow's 0 is held back in case text follows, as with a keypad digit. Scripts that end on
    // such a key rely on this call to get their last code.
    keyboard.events_done(keys);
    while (!keys.empty()) outcome.codes.push_back(keys.pop());
    return outcome;
}

TEST(BiosKeyboard, GivesEachKeyPressItsBiosCodeOnce) {
    struct Case {
        char const* name;
        std::vector<Event> events;
        std::vector<int> codes;
    };
    // Ctrl with a letter gives its place in the alphabet: 1 for a, 26 for z. Three arrow presses
    // without text give three zeros, so a new press must not swallow the one still waiting, and an
    // arrow followed by a letter keeps its 0 in front. In the malformed text the stray byte C3 is
    // dropped and reading resumes at the bracket after it.
    Case const cases[] = {
        {"Enter", {down(KeyKind::enter)}, {13}},
        {"Backspace", {down(KeyKind::backspace)}, {8}},
        {"Esc", {down(KeyKind::escape)}, {27}},
        {"Tab", {down(KeyKind::tab)}, {9}},
        {"a letter, typed by the layout", {down(KeyKind::typing, 'a'), text("a")}, {'a'}},
        {"a capital", {down(KeyKind::modifier), down(KeyKind::typing, 'q'), text("Q")}, {'Q'}},
        {"a layout's own character on a key", {down(KeyKind::typing, 'z'), text("y")}, {'y'}},
        {"a space", {down(KeyKind::typing), text(" ")}, {' '}},
        {"Ctrl+A", {down_with(with_control('a'))}, {1}},
        {"Ctrl+Z, whose text is dropped", {down_with(with_control('z')), text("z")}, {26}},
        {"AltGr with Ctrl types the layout's character",
         {down_with({KeyKind::typing, 'q', true, false, true}), text("@")},
         {'@'}},
        {"AltGr alone types it too", {down_with(with_alt_gr(KeyKind::typing, 'q')), text("@")}, {'@'}},
        {"Alt with a letter has no character", {down_with(with_alt(KeyKind::typing, 'x')), text("x")}, {0}},
        {"an arrow", {down(KeyKind::extended)}, {0}},
        {"a keypad digit with Num Lock", {down(KeyKind::extended), text("7")}, {'7'}},
        {"a modifier on its own", {down(KeyKind::modifier)}, {}},
        {"a dead key, then the letter it accents",
         {down(KeyKind::unknown), done, down(KeyKind::typing, 'e'), text("é")},
         {130}},
        {"a character code page 437 has", {down(KeyKind::typing), text("ß")}, {225}},
        {"a character it does not have", {down(KeyKind::typing), text("€")}, {}},
        {"text from an input method, without a key", {text("ü")}, {129}},
        {"several characters at once", {down(KeyKind::typing), text("£a")}, {156, 'a'}},
        {"malformed text keeps what is readable", {text("a\xC3(b")}, {'a', '(', 'b'}},
        {"a held letter repeats",
         {down(KeyKind::typing, 'x'), text("x"), down(KeyKind::typing, 'x'), text("x"), down(KeyKind::typing, 'x'),
          text("x")},
         {'x', 'x', 'x'}},
        {"a held arrow repeats",
         {down(KeyKind::extended), down(KeyKind::extended), down(KeyKind::extended)},
         {0, 0, 0}},
        {"keys keep their order within a batch",
         {down(KeyKind::extended), down(KeyKind::typing, 'a'), text("a"), down(KeyKind::enter)},
         {0, 'a', 13}},
        {"an arrow's 0 comes when the batch ends", {down(KeyKind::extended), done, text("x")}, {0, 'x'}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome const outcome = feed(c.events);
        // Whole lists are compared, so a lost, doubled or swapped code fails the case.
        EXPECT_EQ(outcome.codes, c.codes);
        EXPECT_TRUE(outcome.own_key.empty());
    }
}

TEST(BiosKeyboard, KeepsTheBackEndsOwnKeysFromTheProgram) {
    struct Case {
        char const* name;
        std::vector<Event> events;
        BackEndKey own_key;
    };
    // Enter gives 13 in the table above, but with either Alt key held it must leave no code at
    // all. The x after F12 must vanish too, although the same text without a key would be typed.
    Case const cases[] = {
        {"Alt+Enter", {down(KeyKind::modifier), down_with(with_alt(KeyKind::enter))}, BackEndKey::toggle_fullscreen},
        {"right Alt+Enter", {down_with(with_alt_gr(KeyKind::enter))}, BackEndKey::toggle_fullscreen},
        {"F11", {down(KeyKind::f11)}, BackEndKey::toggle_fullscreen},
        {"F12", {down(KeyKind::f12)}, BackEndKey::save_screenshot},
        {"F12, with text some systems type for it", {down(KeyKind::f12), text("x")}, BackEndKey::save_screenshot},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome const outcome = feed(c.events);
        EXPECT_TRUE(outcome.codes.empty());
        // Stops the test here if the list is empty, since the next line reads its first element.
        ASSERT_EQ(outcome.own_key.size(), 1u);
        EXPECT_EQ(outcome.own_key[0], c.own_key);
    }
}

}  // namespace
