#include "platform/window/window_key_names.h"

namespace {

// The keys where a layout puts the characters it types: letters, digits, punctuation, and the keys some
// keyboards have beside them.
bool types_characters(SDL_Scancode scancode) {
    return (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_0) ||
           (scancode >= SDL_SCANCODE_MINUS && scancode <= SDL_SCANCODE_SLASH) ||
           scancode == SDL_SCANCODE_NONUSBACKSLASH ||
           (scancode >= SDL_SCANCODE_INTERNATIONAL1 && scancode <= SDL_SCANCODE_INTERNATIONAL9);
}

KeyKind kind_of(SDL_Keysym const& key) {
    switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return KeyKind::enter;
    case SDLK_BACKSPACE: return KeyKind::backspace;
    case SDLK_ESCAPE: return KeyKind::escape;
    case SDLK_TAB: return KeyKind::tab;
    case SDLK_F11: return KeyKind::f11;
    case SDLK_F12: return KeyKind::f12;
    case SDLK_DELETE: return KeyKind::extended;
    case SDLK_UNKNOWN: return KeyKind::unknown;
    default: break;
    }
    switch (key.scancode) {
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_MODE:
    case SDL_SCANCODE_APPLICATION:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK: return KeyKind::modifier;
    default: break;
    }
    // Keys that stand for a character carry it as their key code; the others are marked as scancodes.
    if (!(key.sym & SDLK_SCANCODE_MASK)) return KeyKind::typing;
    // A key of the typing block without a character of its own is a dead key, such as ´ or ^ on a German
    // layout: it gives only the text that the key after it types, never a key of its own.
    return types_characters(key.scancode) ? KeyKind::typing : KeyKind::extended;
}

}  // namespace

KeyDown describe_key(SDL_Keysym const& key) {
    KeyDown down;
    down.kind = kind_of(key);
    // SDL's codes for letters are lower-case ASCII whether or not Shift is held.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) down.letter = static_cast<char>(key.sym);
    down.control = (key.mod & KMOD_CTRL) != 0;
    // Only the left Alt counts as Alt; the right one is reported as AltGr.
    down.alt = (key.mod & KMOD_LALT) != 0;
    down.alt_gr = (key.mod & (KMOD_RALT | KMOD_MODE)) != 0;
    return down;
}
