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
        {"\x7F", 1, 0x7F},          {"\xC2\x80", 2, 0x80},           {"\xDF\xBF", 2, 0x7FF},
        {"\xE0\xA0\x80", 3, 0x800}, {"\xED\x9F\xBF", 3, 0xD7FF},     {"\xEE\x80\x80", 3, 0xE000},
        {"\xEF\xBF\xBF", 3, 0xFFFF}, {"\xF0\x90\x80\x80", 4, 0x10000}, {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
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

}  // namespace
