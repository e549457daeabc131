/*
 * Works out a terminal's colour depth and way of drawing pictures from its environment variables,
 * its device attributes answer and the user's choice. The environment is a map read through a
 * lookup function, so the results don't depend on the terminal the tests run in.
 * take_device_attributes is checked apart: it cuts such an answer out of the bytes read.
 */
#include "platform/terminal/terminal_looks.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(TerminalLooks, FollowWhatTheTerminalSaysOfItself) {
    using Environment = std::map<std::string, std::string>;
    struct Case {
        char const* name;
        Environment environment;
        std::string_view attributes;
        TerminalGraphics asked;
        TerminalLooks looks;
    };
    // The answer's parameters count whole: 4 means sixel, but 64 and 14 don't. TMUX outweighs
    // kitty's own variable, and graphics chosen by hand replace the detected kind while the colour
    // depth still follows TERM.
    Case const cases[] = {
        {"a plain xterm", {{"TERM", "xterm"}}, "\x1b[?1;2c", TerminalGraphics::automatic, {}},
        {"24-bit colour",
         {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}},
         "",
         TerminalGraphics::automatic,
         {ColourDepth::direct, TerminalGraphics::symbols, false}},
        {"24bit", {{"COLORTERM", "24bit"}}, "", TerminalGraphics::automatic, {ColourDepth::direct}},
        {"256 colours", {{"TERM", "screen-256color"}}, "", TerminalGraphics::automatic, {ColourDepth::indexed_256}},
        {"sixel in the answer",
         {{"TERM", "xterm"}},
         "\x1b[?63;1;2;4;6;9;15;22c",
         TerminalGraphics::automatic,
         {ColourDepth::indexed_16, TerminalGraphics::sixel}},
        {"a 4 that is not a parameter", {{"TERM", "xterm"}}, "\x1b[?64;14c", TerminalGraphics::automatic, {}},
        {"kitty",
         {{"TERM", "xterm-kitty"}},
         "",
         TerminalGraphics::automatic,
         {ColourDepth::indexed_256, TerminalGraphics::kitty}},
        {"kitty's variable inside tmux",
         {{"TERM", "tmux-256color"}, {"TMUX", "/tmp/x"}, {"KITTY_WINDOW_ID", "1"}},
         "",
         TerminalGraphics::automatic,
         {ColourDepth::indexed_256, TerminalGraphics::symbols}},
        {"iTerm2",
         {{"TERM_PROGRAM", "iTerm.app"}},
         "",
         TerminalGraphics::automatic,
         {ColourDepth::indexed_16, TerminalGraphics::iterm2}},
        {"the Linux console",
         {{"TERM", "linux"}},
         "\x1b[?6c",
         TerminalGraphics::automatic,
         {ColourDepth::indexed_16, TerminalGraphics::symbols, true}},
        {"chosen by hand",
         {{"TERM", "xterm-kitty"}},
         "",
         TerminalGraphics::sixel,
         {ColourDepth::indexed_256, TerminalGraphics::sixel}},
    };
    for (auto const& [name, environment, attributes, asked, looks] : cases) {
        SCOPED_TRACE(name);
        // An unset variable is nullopt, not an empty string; the return type is written out
        // because the two returns differ in type.
        auto const lookup = [&](std::string_view variable) -> std::optional<std::string> {
            auto const found = environment.find(std::string(variable));
            if (found == environment.end()) return std::nullopt;
            return found->second;
        };
        EXPECT_EQ(terminal_looks(lookup, attributes, asked), looks);
    }
}

TEST(TerminalLooks, TakeTheAnswerOutOfKeysTypedAroundIt) {
    std::string bytes =
        "ab\x1b[?62;4c"
        "cd";
    // The argument is changed in place: the keys on either side close up to abcd.
    EXPECT_EQ(take_device_attributes(bytes), "\x1b[?62;4c");
    EXPECT_EQ(bytes, "abcd");

    std::string unfinished = "x\x1b[?62;4";
    // Without its final c the answer isn't complete, so nothing is taken and the bytes stay as
    // they were.
    EXPECT_EQ(take_device_attributes(unfinished), "");
    EXPECT_EQ(unfinished, "x\x1b[?62;4");
}

}  // namespace
