/*
 * Sends DOM key names with their modifiers through press_page_key into a BIOS keyboard, then
 * drains the key buffer and compares the codes with the table's. It also checks which key, if any,
 * the back end keeps for itself. Every case starts with a fresh keyboard and buffer, so nothing
 * carries over from one to the next.
 */
#include "platform/web/page_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Press {
    char const* key;  // the DOM's key value
    PageModifiers modifiers = {};
};

// The codes are those of all the presses together, in order; last_own_key is what the last press
// alone returned.
struct Case {
    char const* name;
    std::vector<Press> presses;
    std::vector<int> codes;
    BackEndKey last_own_key = BackEndKey::none;
};

// The three flags stand for Ctrl, Alt and AltGr, in this order.
constexpr PageModifiers control = {true, false, false};
constexpr PageModifiers alt = {false, true, false};
constexpr PageModifiers alt_graph = {false, false, true};
constexpr PageModifiers windows_alt_graph = {true, true, true};  // Windows reports AltGr as Ctrl+Alt as well

// An empty code list and a list holding 0 differ: the first means that nothing was queued, the
// second that the program reads a key without a character. Ctrl with a letter gives its place in
// the alphabet, so Z gives 26. With all three flags set, "@" must still give 64, so AltGr has to
// win over the Ctrl and Alt reported with it.
Case const cases[] = {
    {"letters, a digit and a space type themselves", {{"a"}, {"A"}, {"7"}, {" "}}, {97, 65, 55, 32}},
    {"a character code page 437 has: its code there", {{"\xC3\xA9"}, {"\xC3\x9F"}}, {130, 225}},  // é, ß
    {"a character code page 437 lacks gives nothing", {{"\xE2\x82\xAC"}}, {}},                    // €
    {"Enter, Backspace, Esc and Tab", {{"Enter"}, {"Backspace"}, {"Escape"}, {"Esc"}, {"Tab"}}, {13, 8, 27, 27, 9}},
    {"keys without a character give 0",
     {{"ArrowUp"}, {"F1"}, {"F11"}, {"Home"}, {"Delete"}, {"Insert"}, {"PageDown"}},
     {0, 0, 0, 0, 0, 0, 0}},
    // Each alone, so that a name missing from the list shows as the extended key's 0.
    {"Shift gives nothing", {{"Shift"}}, {}},
    {"Control gives nothing", {{"Control", control}}, {}},
    {"Alt gives nothing", {{"Alt", alt}}, {}},
    {"AltGraph gives nothing", {{"AltGraph", alt_graph}}, {}},
    {"Meta gives nothing", {{"Meta"}}, {}},
    {"OS gives nothing", {{"OS"}}, {}},
    {"Super gives nothing", {{"Super"}}, {}},
    {"Hyper gives nothing", {{"Hyper"}}, {}},
    {"Fn gives nothing", {{"Fn"}}, {}},
    {"FnLock gives nothing", {{"FnLock"}}, {}},
    {"CapsLock gives nothing", {{"CapsLock"}}, {}},
    {"NumLock gives nothing", {{"NumLock"}}, {}},
    {"ScrollLock gives nothing", {{"ScrollLock"}}, {}},
    {"Symbol gives nothing", {{"Symbol"}}, {}},
    {"SymbolLock gives nothing", {{"SymbolLock"}}, {}},
    {"ContextMenu gives nothing", {{"ContextMenu"}}, {}},
    {"Compose gives nothing", {{"Compose"}}, {}},
    {"a dead key gives nothing; the character it composes comes with the next key", {{"Dead"}, {"\xC3\xA8"}}, {138}},
    {"a key an input method takes gives nothing", {{"Process"}}, {}},
    {"a key the DOM cannot name gives nothing", {{"Unidentified"}}, {}},
    {"Ctrl with a letter gives its control code, either case", {{"a", control}, {"Z", control}}, {1, 26}},
    {"Alt with a character key gives 0", {{"x", alt}}, {0}},
    {"AltGr types its character", {{"@", alt_graph}, {"@", windows_alt_graph}}, {64, 64}},
    {"Alt+Enter is the page's own", {{"Enter", alt}}, {}, BackEndKey::toggle_fullscreen},
    {"F12 never reaches the program", {{"F12"}}, {}, BackEndKey::save_screenshot},
};

// The BIOS keyboard as the page's events reach it through the interactive core.
struct Keyboard {
    // Both calls pass the same buffer, so codes from key downs and from typed text come out in one
    // order.
    BackEndKey key_down(KeyDown const& down) { return bios.key_down(down, keys); }
    void text_typed(std::string_view utf8) { bios.text_typed(utf8, keys); }
    BiosKeyboard bios;
    KeyBuffer keys;
};

TEST(PageKeys, KeyDownsGiveTheBiosCodes) {
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Keyboard keyboard;
        BackEndKey own_key = BackEndKey::none;
        for (Press const& press : c.presses) own_key = press_page_key(keyboard, press.key, press.modifiers);
        // The batch of events has to end before the buffer is drained, so that whatever this call
        // still queues is compared too.
        keyboard.bios.events_done(keyboard.keys);
        std::vector<int> codes;
        while (!keyboard.keys.empty()) codes.push_back(keyboard.keys.pop());
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(own_key, c.last_own_key);
    }
}

}  // namespace
