#include "platform/path_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "platform/trace_text.h"

namespace {

// A path in a message reads as the system writes it: a backslash is Windows' separator, and on POSIX part of a
// name, escaped as any backslash the user typed; in a name, what could reach the terminal as a control is escaped.
TEST(PrintablePath, KeepsTheSystemsSeparatorAndEscapesWhatANameHolds) {
    struct Case {
        std::string_view text;
        std::string_view on_posix;
        std::string_view on_windows;
    };
    Case const cases[] = {
        {"zhq96-AB.app", "zhq96-AB.app", "zhq96-AB.app"},
        {"C:\\Users\\ann\\Documents\\zhq96-AB.app", "C:\\\\Users\\\\ann\\\\Documents\\\\zhq96-AB.app",
         "C:\\Users\\ann\\Documents\\zhq96-AB.app"},
        {"\\\\server\\share\\", "\\\\\\\\server\\\\share\\\\", "\\\\server\\share\\"},
        {"Fa\u00E7ade/zhq96-AB.app", "Fa\u00E7ade/zhq96-AB.app", "Fa\u00E7ade/zhq96-AB.app"},
        {"out\\\x1B[2J\\a\tb", "out\\\\\\x1B[2J\\\\a\\tb", "out\\\\x1B[2J\\a\\tb"},
        // U+202E, the right-to-left override, at the start of a name
        {"d\\\u202Eppa.exe", "d\\\\\\xE2\\x80\\xAEppa.exe", "d\\\\xE2\\x80\\xAEppa.exe"},
    };
    bool const windows = std::filesystem::path::preferred_separator == '\\';
    for (Case const& c : cases) {
        SCOPED_TRACE(escape_trace_bytes(c.text));
        EXPECT_EQ(printable_path(path_from_text(c.text)), windows ? c.on_windows : c.on_posix);
    }
}

// Under the home folder a path reads as ~/...; a message escapes what a name holds, a title shows any character
// but nothing that is not UTF-8.
TEST(PathFromHome, ReadsAsTheUserDoesInAMessageAndInATitle) {
    struct Case {
        char const* path;
        char const* home;
        char const* in_a_message;
        char const* in_a_title;
    };
    Case const cases[] = {
        {"/home/jo/zhqapp-0001.png", "/home/jo", "~/zhqapp-0001.png", "~/zhqapp-0001.png"},
        {"/home/jo/zhqapp-0001.png", "/home/jo/", "~/zhqapp-0001.png", "~/zhqapp-0001.png"},
        {"/home/jo", "/home/jo", "~", "~"},
        {"/home/jo/Pictures/zhqapp-0002.png", "/home/jo", "~/Pictures/zhqapp-0002.png", "~/Pictures/zhqapp-0002.png"},
        {"/home/jon/zhqapp-0001.png", "/home/jo", "/home/jon/zhqapp-0001.png", "/home/jon/zhqapp-0001.png"},
        {"/tmp/zhqapp-0001.png", "/home/jo", "/tmp/zhqapp-0001.png", "/tmp/zhqapp-0001.png"},
        {"/tmp/zhqapp-0001.png", "", "/tmp/zhqapp-0001.png", "/tmp/zhqapp-0001.png"},
        {"/tmp/zhqapp-0001.png", "/", "/tmp/zhqapp-0001.png", "/tmp/zhqapp-0001.png"},
        {"/tmp/zhqapp-0001.png", "jo", "/tmp/zhqapp-0001.png", "/tmp/zhqapp-0001.png"},
        {"/home/jos\xE9/zhqapp-0001.png", "/home/jos\xE9", "~/zhqapp-0001.png", "~/zhqapp-0001.png"},
        {"/home/jo/caf\xE9/zhqapp-0001.png", "/home/jo", "~/caf\\xE9/zhqapp-0001.png", "~/caf\uFFFD/zhqapp-0001.png"},
        {"/home/jo/\x1B[31mred\n/zhqapp-0001.png", "/home/jo", "~/\\x1B[31mred\\n/zhqapp-0001.png",
         "~/\x1B[31mred\n/zhqapp-0001.png"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(escape_trace_bytes(c.path) + " with HOME=" + escape_trace_bytes(c.home));
        std::filesystem::path const read = path_from_home(path_from_text(c.path), c.home);
        EXPECT_EQ(printable_path(read), c.in_a_message);
        EXPECT_EQ(window_path(read), c.in_a_title);
    }
}

}  // namespace
