#pragma once
// A back-end without a window: retraces are ticks of a virtual clock, keys come from a key script, and the
// picture goes nowhere (the machine's picture output can keep it). The same script always gives the same run,
// its closes among it.

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/key_script.h"
#include "platform/script_player.h"

class HeadlessBackend final : public Backend {
public:
    // The key supply ends once the program waits for a key that the script no longer has.
    HeadlessBackend(std::vector<ScriptedKey> script, std::ostream& standard_output);

    void present(Machine const&) override {}
    void wait_for_retrace(Machine const&) override;
    KeySupply collect_keys(Machine const& machine, KeyBuffer& keys, KeyWait wait) override;
    void write_stdout(std::string_view utf8) override;
    void file_written(std::string const&) override {}
    std::uint64_t retraces_on_its_clock() const override { return m_now; }  // with those waited in read_key
    void service_call_ending() override;  // asks for a scripted close once its moment has come

private:
    ScriptPlayer m_player;
    std::ostream& m_standard_output;
    std::uint64_t m_now = 0;
};
