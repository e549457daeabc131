#pragma once
// A web page's key-downs as the BIOS keyboard takes them: the DOM names a key by its value, the character it
// types ("a", "A", "é", " ") or a name ("Enter", "ArrowUp", "Shift", "Dead").

#include <string_view>

#include "platform/bios_keys.h"

struct PageModifiers {
    bool control = false;
    bool alt = false;
    bool alt_graph = false;  // AltGr, which many layouts use to type characters
};

KeyDown describe_page_key(std::string_view key, PageModifiers modifiers);

// A key-down on the page through the BIOS keyboard: the codes it gives go into keys. The DOM has no text event
// of its own for a key that types; its value is the text.
FrontEndKey press_page_key(BiosKeyboard& keyboard, std::string_view key, PageModifiers modifiers, KeyBuffer& keys);
