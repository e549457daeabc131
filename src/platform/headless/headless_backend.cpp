#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <ostream>

#include "platform/headless/host_turn.h"
#include "platform/key_buffer.h"
#include "platform/machine.h"

HeadlessBackend::HeadlessBackend(std::vector<ScriptedKey> script, std::ostream& standard_output)
    : m_script(std::move(script)), m_standard_output(standard_output) {}

void HeadlessBackend::wait_for_retrace(Machine const&) {
    ++m_retraces_since_key;
    m_calls_since_retrace = 0;
    if (++m_now % retraces_between_host_turns == 0) give_the_host_a_turn();
}

void HeadlessBackend::service_call_ending() {
    ++m_calls_since_retrace;
    if (m_next >= m_script.size() || !m_script[m_next].close) return;
    ClosePoint const& point = *m_script[m_next].close;
    bool const due = m_retraces_since_key > point.retraces ||
                     (m_retraces_since_key == point.retraces && m_calls_since_retrace >= point.calls);
    if (!due && !m_blocked_before_close) return;
    ++m_next;
    m_blocked_before_close = false;
    request_close(point.signal_number);
}

KeySupply HeadlessBackend::collect_keys(Machine const&, KeyBuffer& keys, KeyWait wait) {
    if (!m_waiting) {
        m_waiting = true;
        m_waiting_since = m_now;
    }
    if (m_next < m_script.size() && m_script[m_next].close) {
        // Blocked in read_key, the program lets time pass until the close comes.
        if (wait == KeyWait::block) m_blocked_before_close = true;
        return KeySupply::open;
    }
    if (m_next < m_script.size()) {
        ScriptedKey const key = m_script[m_next];
        std::uint64_t const due = m_waiting_since + static_cast<std::uint64_t>(key.delay);
        // Blocked in read_key, the program lets time pass until the key comes.
        if (wait == KeyWait::block) m_now = std::max(m_now, due);
        if (m_now >= due) {
            keys.push(key.code);
            ++m_next;
            m_waiting = false;
            m_retraces_since_key = 0;
            m_calls_since_retrace = 0;
        }
        return KeySupply::open;
    }
    // A single poll, as when draining the buffer, may find nothing; waiting on past a retrace would never end.
    return wait == KeyWait::block || m_now > m_waiting_since ? KeySupply::ended : KeySupply::open;
}

void HeadlessBackend::write_stdout(std::string_view utf8) {
    m_standard_output << utf8;
    m_standard_output.flush();
}
