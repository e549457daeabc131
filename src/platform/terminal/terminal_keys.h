#pragma once
// The bytes a terminal sends for the keys typed on it, as the key-downs and typed text that a window reports:
// control codes as their keys, escape sequences as the arrows and the other keys without a character, UTF-8
// as text, and a lone Esc told from the start of a sequence by the pause after it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios_keys.h"

struct TerminalKey {
    KeyDown key;
    std::string text;  // what the key types, UTF-8; empty for a key without a character
};

class TerminalKeyDecoder {
public:
    // An Esc that nothing has followed for this long is the Esc key; a sequence's bytes come together.
    static constexpr std::int64_t escape_pause_ns = 40'000'000;

    // The bytes that came at this moment; gives the keys they complete.
    std::vector<TerminalKey> take(std::string_view bytes, std::int64_t now_ns);
    // The keys that waiting has completed by now: an Esc whose pause is over.
    std::vector<TerminalKey> settle(std::int64_t now_ns);
    // When settle will have something to give, if bytes wait.
    std::optional<std::int64_t> deadline() const;

private:
    void decode(std::vector<TerminalKey>& keys, bool pause_over);

    std::string m_pending;
    std::int64_t m_pending_since = 0;
};
