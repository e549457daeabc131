#include "platform/headless/key_script.h"

#include <gtest/gtest.h>

namespace {

struct GoodScript {
    std::string_view script;
    std::vector<ScriptedKey> keys;
};

TEST(KeyScript, ReadsKeysCodesAndWaits) {
    GoodScript const cases[] = {
        {"", {}},
        {"ab", {{'a', 1}, {'b', 1}}},
        {"{Enter}{Esc}{Backspace}{Tab}", {{13, 1}, {27, 1}, {8, 1}, {9, 1}}},
        {"{Up}{Down}{Left}{Right}{Home}{End}", {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}},
        {"{F1}{F12}", {{0, 1}, {0, 1}}},
        {"{code 0}{code 255}{code 65}", {{0, 1}, {255, 1}, {65, 1}}},
        {"{{x}", {{'{', 1}, {'x', 1}, {'}', 1}}},
        {"{wait 100}x{wait 0}y", {{'x', 100}, {'y', 0}}},
        {"{wait 1000000}x", {{'x', 1000000}}},
        {" ", {{' ', 1}}},
        {"÷²", {{0xF6, 1}, {0xFD, 1}}},
    };
    for (auto const& [script, keys] : cases) {
        SCOPED_TRACE(script);
        EXPECT_EQ(parse_key_script(script), keys);
    }
}

TEST(KeyScript, RefusesMalformedScriptsNamingTheProblem) {
    struct BadScript {
        std::string_view script;
        std::string_view named;
    };
    BadScript const cases[] = {
        {"ab{Enter", "without \"}\""},
        {"{Return}", "unknown key {Return}"},
        {"{code 256}", "0 to 255"},
        {"{code -1}", "0 to 255"},
        {"{code x}", "0 to 255"},
        {"{code }", "0 to 255"},
        {"{wait}", "unknown key {wait}"},
        {"{wait x}a", "whole number"},
        {"{wait 1000001}a", "a whole number of retraces, at most 1000000"},
        {"{wait 5}", "before a key"},
        {"{wait 1}{wait 2}a", "two {wait N}"},
        {"{F13}", "unknown key {F13}"},
        {"\xFF", "UTF-8"},
        {"\xC0\xAF", "UTF-8"},  // an overlong "/"
        {"€", "code page 437"},
        {"{}", "unknown key {}"},
    };
    for (auto const& [script, named] : cases) {
        SCOPED_TRACE(script);
        try {
            parse_key_script(script);
            ADD_FAILURE() << "accepted";
        } catch (KeyScriptError const& error) {
            EXPECT_NE(std::string(error.what()).find(named), std::string::npos) << error.what();
        }
    }
}

// The bound is on the bytes of the script, whatever they hold.
TEST(KeyScript, TakesScriptsUpTo16MiB) {
    EXPECT_EQ(parse_key_script(std::string(longest_key_script, 'a')).size(), longest_key_script);
    try {
        parse_key_script(std::string(longest_key_script + 1, 'a'));
        ADD_FAILURE() << "accepted";
    } catch (KeyScriptError const& error) {
        EXPECT_EQ(std::string(error.what()), "the key script is 16777217 bytes long; a script may have 16777216 (16 MiB)");
    }
}

}  // namespace
