#include "platform/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include "platform/key_buffer.h"

namespace {

constexpr std::int64_t pause = TerminalKeyDecoder::escape_pause_ns;

// The codes the BIOS keyboard gives for what the decoder hands over, as the back-end hands it.
std::string codes_of(std::vector<TerminalKey> const& keys) {
    BiosKeyboard keyboard;
    KeyBuffer buffer;
    for (TerminalKey const& key : keys) {
        keyboard.key_down(key.key, buffer);
        if (!key.text.empty()) keyboard.text_typed(key.text, buffer);
    }
    keyboard.events_done(buffer);
    std::string codes;
    while (!buffer.empty()) codes += static_cast<char>(buffer.pop());
    return codes;
}

TEST(TerminalKeys, GiveTheCodesThatTheWindowsKeysGive) {
    struct Case {
        std::string_view bytes;
        std::string codes;
    };
    Case const cases[] = {
        {"aZ7 ", "aZ7 "},
        {"\r", "\r"},
        {"\n", "\r"},
        {"\x7f", "\b"},
        {"\b", "\b"},
        {"\t", "\t"},
        {"\x01", "\x01"},                        // Ctrl+A
        {"\x1b[A\x1b[D", std::string(2, '\0')},  // arrows: extended keys
        {"\x1bOB", std::string(1, '\0')},        // an arrow in the keypad's application mode
        {"\x1b[1;5C", std::string(1, '\0')},     // Ctrl+Right
        {"\x1b[3~", std::string(1, '\0')},       // Del
        {"\x1b"
         "a",
         std::string(1, '\0')},  // Alt+A has no ASCII code
        {"\xc3\xb7", "\xf6"},    // ÷ is 0xF6 in code page 437
        {"\xe2\x82\xac", ""},    // €, which code page 437 lacks
        {"\x1b\x1b", "\x1b"},    // Esc typed twice: the first is an Esc (the second waits)
        {"\x1b[24~", ""},        // F12 is the back-end's own
    };
    for (auto const& [bytes, codes] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
        TerminalKeyDecoder decoder;
        EXPECT_EQ(codes_of(decoder.take(bytes, 0)), codes);
    }
}

TEST(TerminalKeys, AnEscIsTheEscKeyOnceThePauseAfterItIsOver) {
    TerminalKeyDecoder decoder;
    EXPECT_TRUE(decoder.take("\x1b", 1000).empty());
    EXPECT_EQ(decoder.deadline(), 1000 + pause);
    EXPECT_TRUE(decoder.settle(1000 + pause - 1).empty());
    EXPECT_EQ(codes_of(decoder.settle(1000 + pause)), "\x1b");
    EXPECT_FALSE(decoder.deadline());
}

TEST(TerminalKeys, LooksWithNothingNewDoNotPutTheEscOff) {
    TerminalKeyDecoder decoder;
    EXPECT_TRUE(decoder.take("\x1b", 0).empty());
    EXPECT_TRUE(decoder.take("", pause / 2).empty());  // the back-end looks at each retrace
    EXPECT_EQ(codes_of(decoder.settle(pause)), "\x1b");
}

TEST(TerminalKeys, ASequenceSplitByTheReadIsOneKey) {
    TerminalKeyDecoder decoder;
    EXPECT_TRUE(decoder.take("\x1b[", 0).empty());
    EXPECT_EQ(codes_of(decoder.take("A", pause / 2)), std::string(1, '\0'));
    EXPECT_FALSE(decoder.deadline());

    // A character of UTF-8 cut in two.
    EXPECT_TRUE(decoder.take("\xc3", 0).empty());
    EXPECT_EQ(codes_of(decoder.take("\xb7", 1)), "\xf6");
}

TEST(TerminalKeys, AnUnfinishedSequenceIsDroppedAfterThePause) {
    TerminalKeyDecoder decoder;
    EXPECT_TRUE(decoder.take("\x1b[1;", 0).empty());
    EXPECT_EQ(codes_of(decoder.settle(pause)), "");
    EXPECT_EQ(codes_of(decoder.take("x", pause + 1)), "x");
}

}  // namespace
