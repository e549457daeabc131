/*
 * Feeds hand-built SDL key symbols to describe_key and checks the KeyDown it returns, with no
 * window and no event loop involved. The key helper builds each SDL_Keysym, and three tables of
 * cases then look at separate parts of the result: the kind, the letter and the modifier flags. No
 * state is shared between the tests, so a new key or modifier needs just another row.
 */
#include "platform/window/window_key_names.h"

#include <gtest/gtest.h>

namespace {

// The defaults let a row give only what matters to it: key(SDLK_UNKNOWN) has neither a place on
// the keyboard nor a modifier.
SDL_Keysym key(SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN, Uint16 mod = KMOD_NONE) {
    // Value-initialised so that the field not set below is zero rather than indeterminate.
    SDL_Keysym keysym{};
    keysym.sym = sym;
    keysym.scancode = scancode;
    keysym.mod = mod;
    return keysym;
}

// The symbol alone cannot settle the kind. SDL marks symbols made from a scancode with bit 30, so
// the dead key at SDL_SCANCODE_GRAVE (53) is 0x40000035 and keypad 7 (95) is 0x4000005F. Both
// carry the mark, yet the first must be typing and the second extended.
TEST(WindowKeyNames, EachKeyHasItsKind) {
    struct Case {
        char const* name;
        SDL_Keysym key;
        KeyKind kind;
    };
    Case const cases[] = {
        {"Enter", key(SDLK_RETURN, SDL_SCANCODE_RETURN), KeyKind::enter},
        {"the second Enter", key(SDLK_RETURN2, SDL_SCANCODE_RETURN2), KeyKind::enter},
        {"keypad Enter", key(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER), KeyKind::enter},
        {"Backspace", key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE), KeyKind::backspace},
        {"Esc", key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), KeyKind::escape},
        {"Tab", key(SDLK_TAB, SDL_SCANCODE_TAB), KeyKind::tab},
        {"F11", key(SDLK_F11, SDL_SCANCODE_F11), KeyKind::f11},
        {"F12", key(SDLK_F12, SDL_SCANCODE_F12), KeyKind::f12},
        {"Delete, a character in SDL's table but none to type", key(SDLK_DELETE, SDL_SCANCODE_DELETE),
         KeyKind::extended},
        {"a key without a name", key(SDLK_UNKNOWN), KeyKind::unknown},
        {"left Ctrl", key(SDLK_LCTRL, SDL_SCANCODE_LCTRL), KeyKind::modifier},
        {"right Alt", key(SDLK_RALT, SDL_SCANCODE_RALT), KeyKind::modifier},
        {"Caps Lock", key(SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK), KeyKind::modifier},
        {"the logo key", key(SDLK_LGUI, SDL_SCANCODE_LGUI), KeyKind::modifier},
        {"an arrow", key(SDLK_UP, SDL_SCANCODE_UP), KeyKind::extended},
        {"F1", key(SDLK_F1, SDL_SCANCODE_F1), KeyKind::extended},
        {"Home", key(SDLK_HOME, SDL_SCANCODE_HOME), KeyKind::extended},
        {"a letter", key(SDLK_q, SDL_SCANCODE_Q), KeyKind::typing},
        {"a digit", key(SDLK_7, SDL_SCANCODE_7), KeyKind::typing},
        {"the space bar", key(SDLK_SPACE, SDL_SCANCODE_SPACE), KeyKind::typing},
        {"a layout's own character, on another scancode", key(SDLK_MINUS, SDL_SCANCODE_SLASH), KeyKind::typing},
        // SDL names a key without a character of its own by its place: a dead key, on the typing block.
        {"a German layout's dead ^", key(SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_GRAVE), SDL_SCANCODE_GRAVE),
         KeyKind::typing},
        {"a German layout's dead \u00B4", key(SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_EQUALS), SDL_SCANCODE_EQUALS),
         KeyKind::typing},
        {"a dead key beside the left Shift",
         key(SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_NONUSBACKSLASH), SDL_SCANCODE_NONUSBACKSLASH), KeyKind::typing},
        {"a keypad digit", key(SDLK_KP_7, SDL_SCANCODE_KP_7), KeyKind::extended},
    };
    for (Case const& c : cases) {
        // All rows share one expectation, so the name is what tells which row failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe_key(c.key).kind, c.kind);
    }
}

// The letter follows the layout (the key's symbol), not the key's place on the keyboard.
TEST(WindowKeyNames, TheLetterIsTheLayoutsAndOnlyForLetters) {
    struct Case {
        SDL_Keysym key;
        // 0 stands for a key that gives no letter; the digit row shows that a typing key may have
        // none.
        char letter;
    };
    Case const cases[] = {
        {key(SDLK_a, SDL_SCANCODE_A), 'a'},
        {key(SDLK_z, SDL_SCANCODE_Y), 'z'},  // a German layout's Z, where an English one has Y
        {key(SDLK_1, SDL_SCANCODE_1), 0},
        {key(SDLK_F1, SDL_SCANCODE_F1), 0},
        {key(SDLK_RETURN, SDL_SCANCODE_RETURN), 0},
    };
    for (auto const& [keysym, letter] : cases) {
        // Printed as a number: a failure on the 'z' row is traced as 122.
        SCOPED_TRACE(keysym.sym);
        EXPECT_EQ(describe_key(keysym).letter, letter);
    }
}

// The right Alt is AltGr, which types characters on many layouts; only the left one is Alt.
TEST(WindowKeyNames, ModifiersAreSplitIntoControlAltAndAltGr) {
    struct Case {
        char const* name;
        Uint16 mod;
        // The flags are independent, not alternatives: the last row expects control and alt
        // together.
        bool control, alt, alt_gr;
    };
    Case const cases[] = {
        {"none", KMOD_NONE, false, false, false},
        {"left Ctrl", KMOD_LCTRL, true, false, false},
        {"right Ctrl", KMOD_RCTRL, true, false, false},
        {"left Alt", KMOD_LALT, false, true, false},
        {"right Alt", KMOD_RALT, false, false, true},
        {"the mode switch some layouts send for AltGr", KMOD_MODE, false, false, true},
        {"Shift and Num Lock are no concern", KMOD_LSHIFT | KMOD_NUM, false, false, false},
        {"Ctrl with the left Alt", KMOD_RCTRL | KMOD_LALT, true, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The key stays x in each row, so only the modifier mask can change the outcome.
        KeyDown const down = describe_key(key(SDLK_x, SDL_SCANCODE_X, c.mod));
        EXPECT_EQ(down.control, c.control);
        // KMOD_ALT covers both Alt keys, so a test against it would set alt for KMOD_RALT too and
        // fail the right Alt row.
        EXPECT_EQ(down.alt, c.alt);
        EXPECT_EQ(down.alt_gr, c.alt_gr);
    }
}

}  // namespace
