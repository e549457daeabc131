/*
 * Turns window key-downs and typed text into one-byte codes in a KeyBuffer. A key-down whose code
 * is known at once pushes it and marks its text to be dropped; otherwise m_pending records what
 * the following text_typed call may give. The next key-down or events_done settles a key that
 * typed nothing, so calls must come in the order the window reported them.
 */
#include "platform/bios_keys.h"

#include "platform/cp437.h"
#include "platform/pc.h"

BackEndKey BiosKeyboard::key_down(KeyDown const& key, KeyBuffer& keys) {
    // Returns before settle, so a Shift going down leaves the previous key's text still expected.
    if (key.kind == KeyKind::modifier) return BackEndKey::none;
    // An earlier extended key that typed nothing puts its 0 in the buffer ahead of this key's
    // code.
    settle(keys);
    auto answer = [&](std::uint8_t code) {
        keys.push(code);
        m_pending = Pending::answered;
        return BackEndKey::none;
    };
    switch (key.kind) {
    case KeyKind::enter:
        if (key.alt || key.alt_gr) {
            m_pending = Pending::answered;
            return BackEndKey::toggle_fullscreen;
        }
        return answer(enter_key);
    case KeyKind::backspace: return answer(backspace_key);
    case KeyKind::escape: return answer(escape_key);
    case KeyKind::tab: return answer(tab_key);
    case KeyKind::f11: m_pending = Pending::answered; return BackEndKey::toggle_fullscreen;
    case KeyKind::f12: m_pending = Pending::answered; return BackEndKey::save_screenshot;
    case KeyKind::typing:
        // Ctrl with a letter gives the control code; AltGr with Ctrl is how some systems type characters.
        if (key.control && !key.alt && !key.alt_gr && key.letter >= 'a' && key.letter <= 'z') {
            // Ctrl+C: 99 - 97 + 1 = 3.
            return answer(static_cast<std::uint8_t>(key.letter - 'a' + 1));
        }
        if (key.alt && !key.control) return answer(extended_key);  // Alt with a character key has no ASCII code
        m_pending = Pending::text;
        return BackEndKey::none;
    case KeyKind::extended: m_pending = Pending::text_or_zero; return BackEndKey::none;
    case KeyKind::unknown: m_pending = Pending::text; return BackEndKey::none;
    case KeyKind::modifier: break;
    }
    return BackEndKey::none;
}

void BiosKeyboard::text_typed(std::string_view utf8, KeyBuffer& keys) {
    Pending const pending = m_pending;
    // Cleared before the text is looked at, so settle adds no 0 after it, even if no character had
    // a code.
    m_pending = Pending::nothing;
    if (pending == Pending::answered) return;
    std::size_t at = 0;
    while (at < utf8.size()) {
        char32_t character = 0;
        std::size_t const length = decode_utf8(utf8.substr(at), character);
        at += length == 0 ? 1 : length;  // a malformed byte is skipped and gives no character
        if (length == 0) continue;
        if (character < 32 || character == 127) continue;  // control codes come from their keys, not as text
        if (auto const code = unicode_to_cp437(character)) keys.push(*code);
    }
}

void BiosKeyboard::events_done(KeyBuffer& keys) { settle(keys); }

void BiosKeyboard::settle(KeyBuffer& keys) {
    if (m_pending == Pending::text_or_zero) keys.push(extended_key);
    m_pending = Pending::nothing;
}
