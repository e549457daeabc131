/*
 * Runs tables of scripts through parse_key_script. Accepted scripts are compared as whole key
 * lists, so order, codes, waits and closes must all match; refused ones must throw a
 * KeyScriptError whose text names the problem. The length limit is tried at its last accepted
 * value and one byte beyond.
 */
#include "platform/headless/key_script.h"

#include <gtest/gtest.h>

namespace {

struct GoodScript {
    std::string_view script;
    // A key is its code and its wait in retraces, 1 where the script gives none. A close is an
    // entry of its own with both at 0 and a ClosePoint of signal (0 for the button), retraces and
    // call: {signal 2 0 4} gives 2, 0, 4, and a bare {close} gives 0, 0, 1.
    std::vector<ScriptedKey> keys;
};

TEST(KeyScript, ReadsKeysCodesAndWaits) {
    // A wait holds for the next key alone. Arrow and function keys all come out as code 0, so the
    // list cannot tell {Up} from {F1}. A doubled opening brace stands for itself, while a closing
    // brace outside a name needs no doubling.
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
        // Line breaks lay a script out; {code 10} and {Enter} still press theirs.
        {"a\nb\r\n{wait 3}\nc\n", {{'a', 1}, {'b', 1}, {'c', 3}}},
        {"{code 10}{code 13}", {{10, 1}, {13, 1}}},
        // Closes: the window's button or a signal, at the next service call after the last key or where said.
        {"a{close}", {{'a', 1}, {0, 0, ClosePoint{0, 0, 1}}}},
        {"{close 12 3}", {{0, 0, ClosePoint{0, 12, 3}}}},
        {"{signal 15}", {{0, 0, ClosePoint{15, 0, 1}}}},
        {"{signal 2 0 4}x", {{0, 0, ClosePoint{2, 0, 4}}, {'x', 1}}},
        {"{signal 64 1000000 1}", {{0, 0, ClosePoint{64, 1000000, 1}}}},
    };
    for (auto const& [script, keys] : cases) {
        SCOPED_TRACE(script);
        EXPECT_EQ(parse_key_script(script), keys);
    }
}

TEST(KeyScript, RefusesMalformedScriptsNamingTheProblem) {
    struct BadScript {
        std::string_view script;
        // A fragment that the error message must contain, so the rest of its wording may change
        // freely.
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
        {"{close 1}", "whole numbers"},
        {"{close 1 0}", "C from 1"},
        {"{close x y}", "whole numbers"},
        {"{close 1  2}", "whole numbers"},
        {"{signal}", "unknown key {signal}"},
        {"{signal 0}", "a signal from 1 to 64"},
        {"{signal 65}", "a signal from 1 to 64"},
        {"{signal 15 3}", "whole numbers"},
        {"{wait 3}{close}", "not a close"},
        {"{closed}", "unknown key {closed}"},
    };
    for (auto const& [script, named] : cases) {
        SCOPED_TRACE(script);
        try {
            parse_key_script(script);
            // Records the failure without leaving the loop, so the remaining scripts are still
            // tried.
            ADD_FAILURE() << "accepted";
        } catch (KeyScriptError const& error) {
            EXPECT_NE(std::string(error.what()).find(named), std::string::npos) << error.what();
        }
    }
}

// The bound is on the bytes of the script, whatever they hold.
TEST(KeyScript, TakesScriptsUpTo16MiB) {
    // Each letter yields one key, so the key count must equal the byte count.
    EXPECT_EQ(parse_key_script(std::string(longest_key_script, 'a')).size(), longest_key_script);
    try {
        parse_key_script(std::string(longest_key_script + 1, 'a'));
        ADD_FAILURE() << "accepted";
    } catch (KeyScriptError const& error) {
        EXPECT_EQ(std::string(error.what()),
                  "the key script is 16777217 bytes long; a script may have 16777216 (16 MiB)");
    }
}

}  // namespace
