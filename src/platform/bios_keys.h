#pragma once
// The keyboard as the BIOS reports it: a window's key-downs and typed text become one ASCII code per key press
// (0 for keys without a character), and the back-end's own keys are taken out before the program sees them.

#include <cstdint>
#include <string_view>

#include "platform/key_buffer.h"

// A key going down, described without the window system's names.
enum class KeyKind {
    enter,  // Enter and keypad Enter
    backspace,
    escape,
    tab,
    f11,
    f12,
    modifier,  // Shift, Ctrl, Alt, the logo keys and the locks: no key of their own
    typing,    // types its character through the layout's text input: letters, digits, punctuation, space
    extended,  // arrows, F1-F11, Home, End, PgUp, PgDn, Ins, Del, the keypad: code 0 unless it types text
    unknown,   // a key without a name, such as a dead key: it gives nothing of its own
};

struct KeyDown {
    KeyKind kind = KeyKind::unknown;
    char letter = 0;       // 'a' to 'z' when the layout puts that letter on the key, else 0
    bool control = false;  // either Ctrl
    bool alt = false;      // the left Alt
    bool alt_gr = false;   // the right Alt, which many layouts use to type characters
};

// The back-end's own keys: what a key-down did for the window or the page itself; the program never sees them.
enum class BackEndKey {
    none,
    toggle_fullscreen,  // Alt+Enter, F11
    save_screenshot,    // F12
};

class BiosKeyboard {
public:
    // A key-down (held keys repeat as further key-downs). Codes go into keys; a key of the back-end's own gives none.
    BackEndKey key_down(KeyDown const& key, KeyBuffer& keys);

    // Text the layout typed, UTF-8: each character as its code-page-437 code, if it has one. Text that belongs
    // to a key-down which already gave its code is dropped, so no key arrives twice.
    void text_typed(std::string_view utf8, KeyBuffer& keys);

    // The window has reported all it has for now: an extended key that typed nothing gives its 0.
    void events_done(KeyBuffer& keys);

private:
    enum class Pending {
        nothing,
        answered,      // the last key-down gave its code (or was a key of the back-end's own); its text is dropped
        text,          // the last key-down gives whatever text it types, or nothing
        text_or_zero,  // the last key-down gives the text it types, or 0
    };

    void settle(KeyBuffer& keys);

    Pending m_pending = Pending::nothing;
};
