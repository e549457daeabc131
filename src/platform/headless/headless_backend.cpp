#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <ostream>

#include "platform/headless/host_turn.h"
#include "platform/key_buffer.h"
#include "platform/machine.h"

HeadlessBackend::HeadlessBackend(std::vector<ScriptedKey> script, std::ostream& standard_output)
    : m_player(std::move(script)), m_standard_output(standard_output) {}

void HeadlessBackend::wait_for_retrace(Machine const&) {
    m_player.retrace_passed();
    if (++m_now % retraces_between_host_turns == 0) give_the_host_a_turn();
}

void HeadlessBackend::service_call_ending() {
    if (auto const signal_number = m_player.close_due()) request_close(*signal_number);
}

KeySupply HeadlessBackend::collect_keys(Machine const&, KeyBuffer& keys, KeyWait wait) {
    std::optional<std::uint8_t> key = m_player.look(wait, m_now);
    if (!key && wait == KeyWait::block && !m_player.done() && !m_player.close_next()) {
        // Blocked in read_key, the program lets time pass until the key comes.
        m_now = std::max(m_now, m_player.when_due());
        key = m_player.look(wait, m_now);
    }
    if (key) keys.push(*key);
    if (!m_player.done()) return KeySupply::open;
    // A single poll, as when draining the buffer, may find nothing; waiting on past a retrace would never end.
    if (key) return KeySupply::open;
    return wait == KeyWait::block || m_player.waited_a_retrace() ? KeySupply::ended : KeySupply::open;
}

void HeadlessBackend::write_stdout(std::string_view utf8) {
    m_standard_output << utf8;
    m_standard_output.flush();
}
