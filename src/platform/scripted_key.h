#pragma once
// One entry of a key script: a key with the retraces the program must have waited for it, or a close where a
// run had one.

#include <cstdint>
#include <optional>

#include "platform/key_output.h"

struct ScriptedKey {
    std::uint8_t code;
    int delay;  // retraces the program must have been waiting for input before the key is pressed
    std::optional<ClosePoint> close = std::nullopt;  // a close where the run had one, instead of a key
    bool operator==(ScriptedKey const&) const = default;
};
