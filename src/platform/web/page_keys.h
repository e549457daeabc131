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

// A key-down on the page, handed to `sink` as the BIOS keyboard takes it: the key-down, then, for a key that
// types, its value as the text typed, since the DOM has no text event of its own for such a key. The sink has
// key_down(KeyDown) -> BackEndKey and text_typed(utf8), as an interactive back-end's events have; returns
// the back-end's own key it was, if any.
template <typename KeySink>
BackEndKey press_page_key(KeySink& sink, std::string_view key, PageModifiers modifiers) {
    KeyDown const down = describe_page_key(key, modifiers);
    BackEndKey const own_key = sink.key_down(down);
    if (down.kind == KeyKind::typing) sink.text_typed(key);
    return own_key;
}
