/*
 * Makes arbitrary bytes fit for trace lines, messages and window titles. Both UTF-8 functions
 * decode one character at a time and move on by a single byte when decoding fails, so malformed
 * input always ends the loop.
 */
#include "platform/trace_text.h"

#include <cstdio>

#include "platform/cp437.h"

std::string escape_trace_bytes(std::string_view bytes) {
    std::string out;
    for (char const c : bytes) {
        // Unsigned, so that byte 0xE9 compares as 233 and prints as \xE9 rather than as a negative
        // number.
        auto const code = static_cast<unsigned char>(c);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (code < 32 || code > 126) {
            // Room for the backslash, the x, two digits and the terminating zero.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", code);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

// The marks and embeddings that reorder text on a terminal: echoed as they are, they would hide or turn round
// what comes after them.
bool is_bidirectional_control(char32_t character) {
    return character == 0x061C || character == 0x200E || character == 0x200F ||
           (character >= 0x202A && character <= 0x202E) || (character >= 0x2066 && character <= 0x2069);
}

}  // namespace

std::string printable_text(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        char32_t character = 0;
        std::size_t length = decode_utf8(text, character);
        // The backslash is escaped too, so a typed \x1B cannot be mistaken for an escaped control
        // byte.
        bool const prints = length > 0 && character >= 0x20 && character != '\\' &&
                            (character < 0x7F || character >= 0xA0) && !is_bidirectional_control(character);
        if (length == 0) length = 1;
        std::string_view const bytes = text.substr(0, length);
        // A rejected character is escaped byte by byte: U+202E comes out as \xE2\x80\xAE.
        out += prints ? std::string(bytes) : escape_trace_bytes(bytes);
        text.remove_prefix(length);
    }
    return out;
}

std::string valid_utf8(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        char32_t character = 0;
        std::size_t const length = decode_utf8(text, character);
        if (length == 0) {
            // U+FFFD in UTF-8, once per bad byte, so two stray bytes give two marks.
            out += "\xEF\xBF\xBD";
            text.remove_prefix(1);
            continue;
        }
        out += text.substr(0, length);
        text.remove_prefix(length);
    }
    return out;
}
