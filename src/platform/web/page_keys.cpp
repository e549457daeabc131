#include "platform/web/page_keys.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"

namespace {

// Keys that only change what other keys do, or lock a state, and so give nothing of their own.
constexpr std::array<std::string_view, 16> modifier_names = {
    "Shift", "Control", "Alt",      "AltGraph", "Meta",       "OS",     "Super",      "Hyper",
    "Fn",    "FnLock",  "CapsLock", "NumLock",  "ScrollLock", "Symbol", "SymbolLock", "ContextMenu",
};

// Names the DOM gives a key whose character is still to come: a dead key, a compose key, one an input method
// takes, or one it cannot name.
constexpr std::array<std::string_view, 5> unknown_names = {"Dead", "Compose", "Unidentified", "Process", ""};

bool is_one_character(std::string_view key) {
    char32_t character = 0;
    return !key.empty() && decode_utf8(key, character) == key.size();
}

KeyKind kind_of(std::string_view key) {
    if (key == "Enter") return KeyKind::enter;
    if (key == "Backspace") return KeyKind::backspace;
    if (key == "Escape" || key == "Esc") return KeyKind::escape;
    if (key == "Tab") return KeyKind::tab;
    if (key == "F12") return KeyKind::f12;
    if (std::find(modifier_names.begin(), modifier_names.end(), key) != modifier_names.end()) return KeyKind::modifier;
    if (std::find(unknown_names.begin(), unknown_names.end(), key) != unknown_names.end()) return KeyKind::unknown;
    // Every other name is a key without a character: arrows, F1-F11, Home, Delete, Insert, media keys.
    return is_one_character(key) ? KeyKind::typing : KeyKind::extended;
}

}  // namespace

KeyDown describe_page_key(std::string_view key, PageModifiers modifiers) {
    KeyDown down;
    down.kind = kind_of(key);
    if (down.kind == KeyKind::typing && key.size() == 1) {
        char const c = key[0];
        if (c >= 'a' && c <= 'z') down.letter = c;
        if (c >= 'A' && c <= 'Z') down.letter = static_cast<char>(c - 'A' + 'a');
    }
    down.control = modifiers.control;
    down.alt = modifiers.alt;
    down.alt_gr = modifiers.alt_graph;
    return down;
}
