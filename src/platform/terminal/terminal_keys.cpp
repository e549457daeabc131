#include "platform/terminal/terminal_keys.h"

#include "platform/cp437.h"

namespace {

TerminalKey key_of(KeyKind kind) { return {KeyDown{.kind = kind}, {}}; }

// A sequence's final byte and parameters as the key it names: F11 and F12 as themselves, the rest (arrows,
// Home, End, PgUp, PgDn, Ins, Del, F1-F10) as keys without a character.
TerminalKey sequence_key(std::string_view parameters, char final_byte) {
    if (final_byte == '~') {
        std::string_view const number = parameters.substr(0, parameters.find(';'));
        if (number == "23") return key_of(KeyKind::f11);
        if (number == "24") return key_of(KeyKind::f12);
    }
    return key_of(KeyKind::extended);
}

TerminalKey control_key(unsigned char byte) {
    switch (byte) {
    case '\r':
    case '\n': return key_of(KeyKind::enter);
    case '\t': return key_of(KeyKind::tab);
    case 0x7f:
    case 0x08: return key_of(KeyKind::backspace);
    case 0x00: return key_of(KeyKind::extended);  // Ctrl+Space, Ctrl+@
    default: break;
    }
    if (byte >= 1 && byte <= 26) {
        return {KeyDown{.kind = KeyKind::typing, .letter = static_cast<char>('a' + byte - 1), .control = true}, {}};
    }
    return key_of(KeyKind::unknown);  // Ctrl+\, Ctrl+], Ctrl+^, Ctrl+_
}

TerminalKey typed_key(std::string text) {
    char letter = 0;
    if (text.size() == 1) {
        char const c = text[0];
        if (c >= 'a' && c <= 'z') letter = c;
        if (c >= 'A' && c <= 'Z') letter = static_cast<char>(c - 'A' + 'a');
    }
    return {KeyDown{.kind = KeyKind::typing, .letter = letter}, std::move(text)};
}

bool is_final_byte(char c) { return c >= 0x40 && c <= 0x7e; }

// One key off the front of the bytes: its length, 0 when the key is not whole yet (more bytes may finish it),
// or a key of nothing (a malformed byte, skipped).
struct Decoded {
    std::size_t length = 0;
    std::optional<TerminalKey> key;
};

Decoded decode_one(std::string_view rest) {
    unsigned char const first = static_cast<unsigned char>(rest[0]);
    if (first == 0x1b) {
        if (rest.size() == 1) return {};
        char const second = rest[1];
        if (second == '[' || second == 'O') {
            std::size_t end = 2;
            while (end < rest.size() && !is_final_byte(rest[end])) ++end;
            if (end == rest.size()) return {};
            return {end + 1, sequence_key(rest.substr(2, end - 2), rest[end])};
        }
        if (second == 0x1b) return {1, key_of(KeyKind::escape)};  // Esc typed twice
        // Esc then a key: that key with Alt, as terminals send it.
        Decoded alt = decode_one(rest.substr(1));
        if (alt.length == 0) return {};
        if (alt.key) alt.key->key.alt = true;
        return {alt.length + 1, alt.key};
    }
    if (first < 0x20 || first == 0x7f) return {1, control_key(first)};
    char32_t character = 0;
    std::size_t const length = decode_utf8(rest, character);
    if (length != 0) return {length, typed_key(std::string(rest.substr(0, length)))};
    // A lead byte cut short by the read waits for the rest of its character; any other malformed byte is skipped.
    bool const could_continue = rest.size() < 4 && (first & 0xc0) == 0xc0;
    return could_continue ? Decoded{} : Decoded{1, std::nullopt};
}

}  // namespace

// Takes whole keys off the front of what waits; an unfinished one stays unless the pause after it is over, when
// an Esc alone is the Esc key and what else is unfinished is dropped.
void TerminalKeyDecoder::decode(std::vector<TerminalKey>& keys, bool pause_over) {
    std::string_view rest = m_pending;
    while (!rest.empty()) {
        Decoded decoded = decode_one(rest);
        if (decoded.length == 0) {
            if (!pause_over) break;
            bool const lone_escape = rest == "\x1b";
            decoded = lone_escape ? Decoded{1, key_of(KeyKind::escape)} : Decoded{rest.size(), std::nullopt};
        }
        if (decoded.key) keys.push_back(std::move(*decoded.key));
        rest.remove_prefix(decoded.length);
    }
    m_pending = std::string(rest);
}

std::vector<TerminalKey> TerminalKeyDecoder::take(std::string_view bytes, std::int64_t now_ns) {
    std::vector<TerminalKey> keys;
    if (bytes.empty()) return keys;
    m_pending += bytes;
    m_pending_since = now_ns;  // the pause that tells a lone Esc is counted from the last byte
    decode(keys, false);
    return keys;
}

std::vector<TerminalKey> TerminalKeyDecoder::settle(std::int64_t now_ns) {
    std::vector<TerminalKey> keys;
    if (!m_pending.empty() && now_ns - m_pending_since >= escape_pause_ns) decode(keys, true);
    return keys;
}

std::optional<std::int64_t> TerminalKeyDecoder::deadline() const {
    if (m_pending.empty()) return std::nullopt;
    return m_pending_since + escape_pause_ns;
}
