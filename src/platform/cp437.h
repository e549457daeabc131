#pragma once
// Code page 437, the PC's character set, to and from Unicode.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The character a cell holding this code shows (0 shows as a space).
char32_t cp437_glyph_to_unicode(std::uint8_t code);

// The code that shows this character, if code page 437 has it.
std::optional<std::uint8_t> unicode_to_cp437(char32_t character);

// UTF-8 text as the codes that show it through DOS output: the graphics of codes 1-31 and 127 too (☺, ♥, §,
// ⌂ ...). A character that code page 437 lacks, a control character, a graphic whose code DOS output acts on
// (•, ◘, ○, ◙, ♪: the bell, backspace, tab, line feed and carriage return) or a malformed byte as "?".
std::string utf8_to_cp437(std::string_view utf8);

// Cells' codes as UTF-8, each code as the character it shows.
std::string cp437_to_utf8(std::string_view codes);

// DOS output as UTF-8 for a terminal: CR, LF, TAB, BS and BEL stay control characters, the rest as shown.
std::string dos_output_to_utf8(std::string_view codes);

void append_utf8(std::string& out, char32_t character);

// Decodes the UTF-8 character at the start of text: its length in bytes, or 0 when it is not UTF-8 (malformed,
// cut short, an overlong form, a surrogate, or beyond U+10FFFF).
std::size_t decode_utf8(std::string_view text, char32_t& character);
