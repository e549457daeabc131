#pragma once
// Key scripts for headless runs: each character is one key press with its code; braces name other keys.
//   {Enter} 13, {Esc} 27, {Backspace} 8, {Tab} 9; {Up} {Down} {Left} {Right} {Home} {End} {F1}..{F12} are
//   extended keys (code 0); {code N} any code 0-255; {{ a literal "{"; {wait N} N retraces before the next key.
//   {close} and {signal N} close the window, or send signal N, at the next service call after the last key;
//   {close R C} and {signal N R C} after R of the program's retraces since that key, at the C-th service call
//   from the last of them (the retrace wait being the first). Line breaks are layout, not keys.
// UTF-8 characters that code page 437 has stand for their code there.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/scripted_key.h"

struct KeyScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The longest key script, 16 MiB: far more than any run types, and a bound on what a script costs to hold.
inline constexpr std::size_t longest_key_script = std::size_t{16} << 20;

// Throws KeyScriptError naming the problem and where it is, or the size of a script longer than the longest.
std::vector<ScriptedKey> parse_key_script(std::string_view script);
