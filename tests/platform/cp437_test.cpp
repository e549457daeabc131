#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(DecodeUtf8, ReadsEachLengthToItsLimits) {
    struct Case {
        std::string_view text;
        std::size_t length;
        char32_t character;
    };
    Case const cases[] = {
        {"\x7F", 1, 0x7F},
        {"\xC2\x80", 2, 0x80},
        {"\xDF\xBF", 2, 0x7FF},
        {"\xE0\xA0\x80", 3, 0x800},
        {"\xED\x9F\xBF", 3, 0xD7FF},
        {"\xEE\x80\x80", 3, 0xE000},
        {"\xEF\xBF\xBF", 3, 0xFFFF},
        {"\xF0\x90\x80\x80", 4, 0x10000},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"÷ and more", 2, U'÷'},
    };
    for (auto const& [text, length, character] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        char32_t decoded = 0;
        EXPECT_EQ(decode_utf8(text, decoded), length);
        EXPECT_EQ(decoded, character);
    }
}

TEST(DecodeUtf8, RefusesWhatIsNotUtf8) {
    std::string_view const cases[] = {
        "\x80",              // a continuation byte first
        "\xFF",              // no lead byte at all
        "\xC3",              // cut short
        "\xC3(",             // a lead byte without its continuation
        "\xC0\xAF",          // "/" in two bytes
        "\xC1\xBF",          // 0x7F in two bytes
        "\xE0\x9F\xBF",      // 0x7FF in three bytes
        "\xF0\x8F\xBF\xBF",  // 0xFFFF in four bytes
        "\xED\xA0\x80",      // the first surrogate
        "\xED\xBF\xBF",      // the last surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xF7\xBF\xBF\xBF",
    };
    for (std::string_view const text : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        char32_t decoded = 0;
        EXPECT_EQ(decode_utf8(text, decoded), 0u);
    }
}

TEST(Utf8ToCp437, ShowsEveryCharacterThatCodePage437HasAndAQuestionMarkForTheRest) {
    struct Case {
        std::string_view text, codes;
    };
    Case const cases[] = {
        {"jos\u00E9-\u00C7\u00BD", "jos\x82-\x80\xAB"},  // é Ç ½
        {"\u00DFe \u00F1 \u00A3 \u03C0 \u00A0",
         "\xE1"
         "e \xA4 \x9C \xE3 \xFF"},                                       // ß ñ £ π, the no-break space
        {"\u263A\u2665 \u00A7\u00B6 \u2302", "\x01\x03 \x15\x14 \x7F"},  // the graphics of 1-31 and 127
        {"\u2022\u25D8\u25CB\u25D9\u266A", "?????"},                     // those of BEL, BS, TAB, LF and CR
        {"a\tb\x7F"
         "c",
         "a?b?c"},                        // control characters
        {"\u2603 \u00E3 \xC3", "? ? ?"},  // none in code page 437; cut short
    };
    for (auto const& [text, codes] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(utf8_to_cp437(text), codes);
    }
}

// What a cell shows comes back as the same character, so the screen dump says what the screen showed.
TEST(Utf8ToCp437, GivesBackWhatCp437ToUtf8Wrote) {
    for (int code = 1; code < 256; ++code) {
        bool const acted_on = code == 7 || code == 8 || code == 9 || code == 10 || code == 13;
        std::string const one(1, static_cast<char>(code));
        EXPECT_EQ(utf8_to_cp437(cp437_to_utf8(one)), acted_on ? "?" : one) << code;
    }
}

}  // namespace
