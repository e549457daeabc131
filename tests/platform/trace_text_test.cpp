#include "platform/trace_text.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(TraceText, EscapesControlAndHighBytes) {
    struct Case {
        std::string_view bytes, escaped;
    };
    Case const cases[] = {
        {"plain text ~", "plain text ~"}, {"\r\n\t", "\\r\\n\\t"}, {"a\\b", "a\\\\b"},
        {"\x1F\x7F\x80\xFF", "\\x1F\\x7F\\x80\\xFF"}, {std::string_view("\0", 1), "\\x00"},
    };
    for (auto const& [bytes, escaped] : cases) {
        SCOPED_TRACE(escaped);
        EXPECT_EQ(escape_trace_bytes(bytes), escaped);
    }
}

}  // namespace
