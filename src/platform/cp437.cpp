/*
 * Converts between code page 437 bytes, Unicode characters and UTF-8 through two glyph tables, one
 * for codes 0 to 31 and one for 128 to 255; the codes between stand for themselves, apart from
 * 127. Towards UTF-8, a byte is looked up by index and its character encoded by append_utf8. The
 * other way, decode_utf8 takes one character at a time and a search of the tables finds its code.
 */
#include "platform/cp437.h"

#include <array>

namespace {

constexpr std::u32string_view low_glyphs = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::u32string_view high_glyphs =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// The lookups index by code, so a glyph lost or doubled would shift the ones after it; a wrong
// length stops the build.
static_assert(low_glyphs.size() == 32);
static_assert(high_glyphs.size() == 128);

}  // namespace

char32_t cp437_glyph_to_unicode(std::uint8_t code) {
    if (code < 32) return low_glyphs[code];
    if (code == 127) return U'⌂';
    if (code < 127) return code;
    return high_glyphs[code - 128];
}

std::optional<std::uint8_t> unicode_to_cp437(char32_t character) {
    // Control codes and 127 pass through as themselves here; callers that want no controls sort
    // them out first.
    if (character < 128) return static_cast<std::uint8_t>(character);
    for (std::size_t i = 0; i < high_glyphs.size(); ++i) {
        // U+00E9 (é) is at index 2, so its code is 130.
        if (high_glyphs[i] == character) return static_cast<std::uint8_t>(128 + i);
    }
    return std::nullopt;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 becomes 0xC3 0xA9: the upper bits give 3, the lower six 0x29.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string cp437_to_utf8(std::string_view codes) {
    std::string out;
    for (char const c : codes) append_utf8(out, cp437_glyph_to_unicode(static_cast<std::uint8_t>(c)));
    return out;
}

// Unlike cp437_to_utf8, which shows code 7 as •, this keeps it as the bell.
std::string dos_output_to_utf8(std::string_view codes) {
    std::string out;
    for (char const c : codes) {
        bool const control = c == '\r' || c == '\n' || c == '\t' || c == '\b' || c == '\a';
        if (control) {
            out += c;
        } else {
            append_utf8(out, cp437_glyph_to_unicode(static_cast<std::uint8_t>(c)));
        }
    }
    return out;
}

std::size_t decode_utf8(std::string_view text, char32_t& character) {
    // Reads the first byte unchecked, so text must not be empty; character is written only on
    // success.
    auto const lead = static_cast<unsigned char>(text[0]);
    std::size_t const length = lead < 0x80         ? 1
                               : (lead >> 5) == 6  ? 2
                               : (lead >> 4) == 14 ? 3
                               : (lead >> 3) == 30 ? 4
                                                   : 0;
    if (length == 0 || length > text.size()) return 0;
    // The mask drops the lead byte's length bits: 0x7F >> 2 = 0x1F keeps five bits of a two-byte
    // lead.
    char32_t decoded = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        auto const next = static_cast<unsigned char>(text[i]);
        if ((next >> 6) != 2) return 0;
        decoded = decoded << 6 | (next & 0x3F);
    }
    // Each length has its own range: a longer form of a shorter character ("\xC0\xAF" for "/") is not UTF-8,
    // and neither are the surrogates, which stand for nothing on their own, nor anything past U+10FFFF.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (decoded < smallest[length] || decoded > 0x10FFFF || (decoded >= 0xD800 && decoded <= 0xDFFF)) return 0;
    character = decoded;
    return length;
}

namespace {

// The code that shows this character as text: the characters of code page 437's graphics below 32 and 127
// too, but for those that DOS output acts on (the bell, backspace, tab, line feed and carriage return).
std::optional<std::uint8_t> text_code(char32_t character) {
    if (character >= 32 && character != 127) {  // 127 is the delete control
        if (character == U'⌂') return 127;
        if (auto const code = unicode_to_cp437(character)) return code;
    }
    // Reached by controls, which match no glyph, and by characters the upper table lacks: § is
    // found at 21. Code 0 is left out because its glyph, the space, was already found as 32.
    for (std::uint8_t code = 1; code < 32; ++code) {
        bool const acted_on = code == '\a' || code == '\b' || code == '\t' || code == '\n' || code == '\r';
        if (!acted_on && low_glyphs[code] == character) return code;
    }
    return std::nullopt;
}

}  // namespace

std::string utf8_to_cp437(std::string_view utf8) {
    std::string codes;
    std::size_t at = 0;
    while (at < utf8.size()) {
        char32_t character = 0;
        std::size_t const length = decode_utf8(utf8.substr(at), character);
        // A failed decode moves on one byte only, so a good character after it survives: 0xC3
        // followed by "A" gives "?A".
        at += length == 0 ? 1 : length;
        std::optional<std::uint8_t> const code = length == 0 ? std::nullopt : text_code(character);
        codes += static_cast<char>(code.value_or('?'));
    }
    return codes;
}
