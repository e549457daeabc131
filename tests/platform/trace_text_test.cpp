#include "platform/trace_text.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(TraceText, EscapesControlAndHighBytes) {
    struct Case {
        std::string_view bytes, escaped;
    };
    Case const cases[] = {
        {"plain text ~", "plain text ~"},
        {"\r\n\t", "\\r\\n\\t"},
        {"a\\b", "a\\\\b"},
        {"\x1F\x7F\x80\xFF", "\\x1F\\x7F\\x80\\xFF"},
        {std::string_view("\0", 1), "\\x00"},
    };
    for (auto const& [bytes, escaped] : cases) {
        SCOPED_TRACE(escaped);
        EXPECT_EQ(escape_trace_bytes(bytes), escaped);
    }
}

// What the user gave, as a message or a window title shows it: nothing of it reaches the terminal as a control.
TEST(UserText, MessagesEscapeControlsAndTitlesReplaceWhatIsNotUtf8) {
    struct Case {
        std::string_view text;
        std::string_view in_a_message;
        std::string_view in_a_title;
    };
    Case const cases[] = {
        {"zhq96-AB.app", "zhq96-AB.app", "zhq96-AB.app"},
        {"M\xC3\xBCller/\xE2\x80\x94", "M\xC3\xBCller/\xE2\x80\x94", "M\xC3\xBCller/\xE2\x80\x94"},
        {"\x1B[2J", "\\x1B[2J", "\x1B[2J"},
        {"a\\b\tc\n", "a\\\\b\\tc\\n", "a\\b\tc\n"},
        {"\xC2\x9B"
         "1m",
         "\\xC2\\x9B1m",
         "\xC2\x9B"
         "1m"},  // U+009B, the 8-bit CSI
        {"\x7F", "\\x7F", "\x7F"},
        // U+202E, the right-to-left override; U+2066 and U+2069, an isolate and its end
        {"a\xE2\x80\xAE"
         "b",
         "a\\xE2\\x80\\xAE"
         "b",
         "a\xE2\x80\xAE"
         "b"},
        {"\xE2\x81\xA6\xE2\x81\xA9", "\\xE2\\x81\\xA6\\xE2\\x81\\xA9", "\xE2\x81\xA6\xE2\x81\xA9"},
        {"caf\xE9/", "caf\\xE9/", "caf\xEF\xBF\xBD/"},
        {"\xC3", "\\xC3", "\xEF\xBF\xBD"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(escape_trace_bytes(c.text));
        EXPECT_EQ(printable_text(c.text), c.in_a_message);
        EXPECT_EQ(valid_utf8(c.text), c.in_a_title);
    }
}

}  // namespace
