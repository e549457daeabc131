/*
 * Walks the script with one index, m_next, which look moves past keys and close_due past closes.
 * Retraces and service calls reported in between advance the counters that decide when each entry
 * is due.
 */
#include "platform/script_player.h"

void ScriptPlayer::retrace_passed() {
    ++m_waited;
    ++m_retraces_since_key;
    m_calls_since_retrace = 0;
}

std::optional<std::uint8_t> ScriptPlayer::look(KeyWait wait, std::uint64_t clock) {
    if (!m_waiting) {
        m_waiting = true;
        m_waited = 0;
        m_waiting_since = clock;
    }
    if (done()) return std::nullopt;
    if (close_next()) {
        if (wait == KeyWait::block) m_blocked_before_close = true;
        return std::nullopt;
    }
    // A poll counts the program's own retraces, a blocked read goes by the back-end's clock: begun
    // at 100 with delay 5, it is due at 105.
    bool const due =
        wait == KeyWait::poll ? m_waited >= static_cast<std::uint64_t>(m_script[m_next].delay) : clock >= when_due();
    if (!due) return std::nullopt;
    std::uint8_t const code = m_script[m_next].code;
    pressed();
    return code;
}

std::uint64_t ScriptPlayer::when_due() const {
    return done() ? m_waiting_since : m_waiting_since + static_cast<std::uint64_t>(m_script[m_next].delay);
}

std::optional<int> ScriptPlayer::close_due() {
    ++m_calls_since_retrace;
    if (!close_next()) return std::nullopt;
    ClosePoint const& point = *m_script[m_next].close;
    // With retraces 2 and calls 3, the close falls on the third call after the second retrace
    // since the last key, or on any call once a third retrace has passed.
    bool const due = m_retraces_since_key > point.retraces ||
                     (m_retraces_since_key == point.retraces && m_calls_since_retrace >= point.calls);
    if (!due && !m_blocked_before_close) return std::nullopt;
    // The retrace count is left alone, so a following close is still measured from the last key.
    ++m_next;
    m_blocked_before_close = false;
    return point.signal_number;
}

void ScriptPlayer::pressed() {
    ++m_next;
    m_waiting = false;
    m_retraces_since_key = 0;
    m_calls_since_retrace = 0;
}
