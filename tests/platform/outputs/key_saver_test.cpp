#include "platform/outputs/key_saver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/headless/key_script.h"
#include "platform/picture_output.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

struct Entry {
    std::uint8_t code;
    std::uint64_t delay;
    std::optional<ClosePoint> close = std::nullopt;
};

// The script as a person reads it (a field a line, the script's one-retrace default left out), and one the
// parser reads back as the same keys and closes.
TEST(KeyScriptWriter, WritesEachKeyAsTheScriptNamesItWithItsWait) {
    struct Case {
        std::vector<Entry> entries;
        std::string_view text;
    };
    Case const cases[] = {
        {{}, ""},
        {{{'a', 1}, {'b', 1}}, "ab"},
        {{{'x', 412}, {'y', 0}, {'z', 2}}, "{wait 412}x{wait 0}y{wait 2}z"},
        {{{'a', 1}, {13, 9}, {'b', 1}, {13, 1}}, "a{wait 9}{Enter}\nb{Enter}\n"},
        {{{27, 1}, {8, 1}, {9, 1}, {'{', 1}, {'}', 1}}, "{Esc}{Backspace}{Tab}{{}"},
        {{{0, 1}, {10, 1}, {31, 1}, {127, 1}, {130, 1}, {255, 1}, {' ', 1}, {'~', 1}},
         "{code 0}{code 10}{code 31}{code 127}{code 130}{code 255} ~"},
        {{{'a', 1}, {0, 0, ClosePoint{0, 3, 2}}}, "a\n{close 3 2}\n"},
        {{{13, 1}, {0, 0, ClosePoint{15, 0, 1}}}, "{Enter}\n{signal 15 0 1}\n"},
    };
    for (auto const& [entries, text] : cases) {
        SCOPED_TRACE(text);
        KeyScriptWriter writer;
        std::vector<ScriptedKey> expected;
        for (Entry const& entry : entries) {
            if (entry.close) {
                writer.close_answered(*entry.close);
                expected.push_back({0, 0, entry.close});
            } else {
                writer.key_pressed(entry.code, entry.delay);
                expected.push_back({entry.code, static_cast<int>(entry.delay)});
            }
        }
        EXPECT_EQ(writer.text(), text);
        EXPECT_EQ(parse_key_script(writer.text()), expected);
    }
}

TEST(KeySaver, IsWrittenWholeWhenTheRunEndsEndingWithALineBreak) {
    fs::path const file = scratch_directory("key-saver") / "keys";
    std::ofstream(file, std::ios::binary) << "an older script\n";
    KeySaver saver(file);
    saver.key_pressed('a', 5);
    saver.key_pressed(13, 1);
    saver.key_pressed('b', 1);
    EXPECT_EQ(read_file(file), "an older script\n");  // kept while the run goes, in case it cannot finish
    saver.run_ended();
    EXPECT_EQ(read_file(file), "{wait 5}a{Enter}\nb\n");
}

TEST(KeySaver, APathThatCannotBeWrittenIsRefusedSayingItWithControlCharactersEscaped) {
    fs::path const missing = scratch_directory("key-saver-missing") / "no\x1b[2Jwhere" / "keys";
    try {
        KeySaver saver(missing);
        ADD_FAILURE() << "opened";
    } catch (OutputFailure const& failure) {
        std::string const said = failure.what();
        EXPECT_TRUE(said.starts_with("cannot write the saved keys ")) << said;
        // The reason is the system's own (Windows refuses such a name outright); the name is never raw.
        EXPECT_NE(said.find("no\\x1B[2Jwhere"), std::string::npos) << said;
        EXPECT_EQ(said.find('\x1B'), std::string::npos) << said;
    }
}

}  // namespace
