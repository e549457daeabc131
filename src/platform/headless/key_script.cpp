/*
 * Turns the text of a key script into a list of ScriptedKey entries in one pass from left to
 * right. Plain characters go through UTF-8 decoding to code page 437; braced names are tried
 * against one form after another, a helper returning nothing for a name that is not its own. A
 * wait is held back until the next key takes it up. A mistake in the text throws KeyScriptError
 * with its character position, so no partial list gets out.
 */
#include "platform/headless/key_script.h"

#include <charconv>
#include <map>
#include <optional>
#include <string>

#include "platform/cp437.h"
#include "platform/pc.h"
#include "platform/trace_text.h"

namespace {

// Retraces before a key without a {wait N}; an explicit {wait 0} stays 0.
constexpr int default_delay = 1;
// As long as the intro is kept up by one wait, a few seconds of a headless run.
constexpr int longest_wait = longest_scripted_wait;

// Names match exactly, case included. Extended keys are found with code 0, so callers must test
// the optional and not the code.
std::optional<std::uint8_t> named_key(std::string_view name) {
    static std::map<std::string_view, std::uint8_t> const names = [] {
        std::map<std::string_view, std::uint8_t> keys = {
            {"Enter", enter_key},   {"Esc", escape_key},    {"Backspace", backspace_key}, {"Tab", tab_key},
            {"Up", extended_key},   {"Down", extended_key}, {"Left", extended_key},       {"Right", extended_key},
            {"Home", extended_key}, {"End", extended_key},
        };
        static constexpr std::string_view function_keys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                             "F7", "F8", "F9", "F10", "F11", "F12"};
        for (std::string_view f : function_keys) keys.emplace(f, 0);
        return keys;
    }();
    auto const found = names.find(name);
    if (found == names.end()) return std::nullopt;
    return found->second;
}

// The number must fill the whole text: from_chars stops at the x of "12x", so the end check
// refuses it. "-1" parses but fails the range, and a number too big for int comes back as an
// error.
std::optional<int> whole_number(std::string_view text, int largest) {
    int value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < 0 || value > largest) {
        return std::nullopt;
    }
    return value;
}

// Numbers apart by single spaces: "15 3 2" as 15, 3 and 2; none when any is not a whole number.
std::optional<std::vector<int>> whole_numbers(std::string_view text, int largest) {
    std::vector<int> numbers;
    while (!text.empty()) {
        // A doubled space leaves an empty piece, which whole_number refuses. Empty text gives an
        // empty list instead of a failure, which a bare {close} relies on.
        std::size_t const space = text.find(' ');
        auto const number = whole_number(text.substr(0, space), largest);
        if (!number) return std::nullopt;
        numbers.push_back(*number);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    }
    return numbers;
}

// {close}, {close R C}, {signal N}, {signal N R C}: where the run was closed, and how; a signal number of -1
// when the numbers are wrong.
std::optional<ClosePoint> close_named(std::string_view name) {
    bool const signal = name.starts_with("signal ");
    if (!signal && name != "close" && !name.starts_with("close ")) return std::nullopt;
    std::string_view const numbers =
        name.substr(name.find(' ') == std::string_view::npos ? name.size() : name.find(' ') + 1);
    auto const values = whole_numbers(numbers, longest_wait);
    // Index of R among the values, after the signal number if there is one. "signal 15 3 2" gives
    // first = 1 and three values: signal 15, 3 retraces, call 2.
    std::size_t const first = signal ? 1 : 0;
    if (!values || (values->size() != first && values->size() != first + 2)) return ClosePoint{-1};
    ClosePoint point;
    if (signal) point.signal_number = (*values)[0];
    if (values->size() == first + 2) {
        point.retraces = static_cast<std::uint64_t>((*values)[first]);
        point.calls = static_cast<std::uint64_t>((*values)[first + 1]);
    }
    // Calls count from 1, so a C of 0 names no call.
    if (point.calls == 0 || (signal && (point.signal_number < 1 || point.signal_number > 64))) return ClosePoint{-1};
    return point;
}

// Characters, not bytes: each byte that does not continue a UTF-8 character starts one.
std::size_t characters_before(std::string_view script, std::size_t offset) {
    std::size_t characters = 0;
    for (char const c : script.substr(0, offset)) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters;
}

}  // namespace

std::vector<ScriptedKey> parse_key_script(std::string_view script) {
    if (script.size() > longest_key_script) {
        throw KeyScriptError("the key script is " + std::to_string(script.size()) + " bytes long; a script may have " +
                             std::to_string(longest_key_script) + " (16 MiB)");
    }
    // Always throws; the code after a failed check relies on that when it dereferences the
    // optional. Positions are counted from 1.
    auto fail = [script](std::string const& what, std::size_t offset) {
        throw KeyScriptError("key script, at character " + std::to_string(characters_before(script, offset) + 1) +
                             ": " + what);
    };
    std::vector<ScriptedKey> keys;
    keys.reserve(script.size());  // at most one key a byte: no growing, and the bound holds for the memory too
    int wait = -1;                // the {wait N} before the next key; -1 for none
    std::size_t i = 0;
    // Uses up the pending wait: in "{wait 5}ab" the a gets 5 and the b the default 1.
    auto press = [&](std::uint8_t code) {
        keys.push_back({code, wait < 0 ? default_delay : wait});
        wait = -1;
    };
    while (i < script.size()) {
        // A pending wait outlives the line break, so its key may start the next line.
        if (script[i] == '\n' || script[i] == '\r') {
            ++i;
            continue;
        }
        if (script[i] != '{') {
            char32_t character = 0;
            std::size_t const length = decode_utf8(script.substr(i), character);
            // A length of 0 must stop here, or i would never move on.
            if (length == 0) fail("not valid UTF-8", i);
            auto const code = unicode_to_cp437(character);
            if (!code) fail("a character that code page 437 does not have", i);
            press(*code);
            i += length;
            continue;
        }
        // Comes before the search for "}", which a literal brace does not have.
        if (script.substr(i, 2) == "{{") {
            press('{');
            i += 2;
            continue;
        }
        std::size_t const close = script.find('}', i);
        if (close == std::string_view::npos) fail("\"{\" without \"}\" (write \"{{\" for the key \"{\")", i);
        // For "{wait 5}" at i = 0, close is 7 and the name is the 6 characters between.
        std::string_view const name = script.substr(i + 1, close - i - 1);
        if (auto const code = named_key(name)) {
            press(*code);
        } else if (name.starts_with("code ")) {
            auto const value = whole_number(name.substr(5), 255);
            if (!value) fail("{code N} needs a whole number from 0 to 255", i);
            press(static_cast<std::uint8_t>(*value));
        } else if (auto const closing = close_named(name)) {
            if (closing->signal_number < 0) {
                fail("{close R C} and {signal N R C} need whole numbers: a signal from 1 to 64, C from 1", i);
            }
            // A close carries its own retraces as R; a wait let through here would pass on to some
            // later key.
            if (wait >= 0) fail("{wait N} must come before a key, not a close", i);
            // A close takes an entry of its own in the list, which keeps its place among the keys.
            keys.push_back({0, 0, *closing});
        } else if (name.starts_with("wait ")) {
            auto const value = whole_number(name.substr(5), longest_wait);
            if (!value) fail("{wait N} needs a whole number of retraces, at most " + std::to_string(longest_wait), i);
            // The second would silently replace the first.
            if (wait >= 0) fail("two {wait N} in a row", i);
            wait = *value;
        } else {
            fail("unknown key {" + printable_text(name) + "}", i);
        }
        i = close + 1;
    }
    // A pending wait means the script is not empty, so size() - 1 cannot wrap.
    if (wait >= 0) fail("{wait N} must come before a key", script.size() - 1);
    return keys;
}
