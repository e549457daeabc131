#include "platform/key_moments.h"

#include <algorithm>

void KeyMoments::looking(std::uint64_t host_retraces) {
    m_handed_in_this_look = false;
    if (m_waiting) return;
    m_waiting = true;
    m_waiting_since = m_retraces;
    m_waiting_since_on_host = host_retraces;
}

void KeyMoments::handed(std::uint8_t code, KeyWait wait, std::uint64_t host_retraces, KeyOutput& out) {
    std::uint64_t delay = 0;
    if (!m_handed_in_this_look) {
        std::uint64_t const waited = m_retraces - m_waiting_since;
        // A poll found the key at this retrace. A blocked read takes a key whenever it comes: what matters for
        // the run is only that no earlier look would have taken it; the user's own pace is kept for a replay in
        // real time.
        std::uint64_t const paced =
            std::min<std::uint64_t>(host_retraces - m_waiting_since_on_host, longest_scripted_wait);
        delay = wait == KeyWait::poll ? waited : std::max(waited + 1, paced);
    }
    m_handed_in_this_look = true;
    m_waiting = false;
    m_retraces_since_key = 0;
    m_calls_since_retrace = 0;
    out.key_pressed(code, delay);
}

void KeyMoments::retrace_passed() {
    ++m_retraces;
    ++m_retraces_since_key;
    m_calls_since_retrace = 0;
}

void KeyMoments::service_call_ending(bool closing, int signal_number, KeyOutput& out) {
    ++m_calls_since_retrace;
    if (closing) out.close_answered({signal_number, m_retraces_since_key, m_calls_since_retrace});
}
