// Arbitrary bytes as a key script: the parser either gives keys or refuses with a KeyScriptError.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/headless/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view const script(reinterpret_cast<char const*>(data), size);
    try {
        std::vector<ScriptedKey> const keys = parse_key_script(script);
        // Every key costs at least one byte of script.
        if (keys.size() > size) std::abort();
        for (ScriptedKey const& key : keys) {
            if (key.delay < 0) std::abort();
        }
    } catch (KeyScriptError const&) {}
    return 0;
}
