#pragma once
// The moments a key script counts, kept as a run goes so that its keys and closes can be written as a script
// that plays the run again: a key once the program has waited for input for N retraces, a close at the service
// call where the machine answered it.

#include <cstdint>

#include "platform/backend.h"
#include "platform/key_output.h"

class KeyMoments {
public:
    // The program looks at the keyboard (the buffer empty); `host_retraces` is the back-end's clock.
    void looking(std::uint64_t host_retraces);
    // The look handed the program a key; the first key of a look is the one the script's timing applies to.
    void handed(std::uint8_t code, KeyWait wait, std::uint64_t host_retraces, KeyOutput& out);
    void retrace_passed();
    // A service call that may answer a close is ending; `closing` when it answers one now.
    void service_call_ending(bool closing, int signal_number, KeyOutput& out);

private:
    std::uint64_t m_retraces = 0;  // the program's own, since the run began
    bool m_waiting = false;        // looking at the keyboard since the last key it was handed
    bool m_handed_in_this_look = false;
    std::uint64_t m_waiting_since = 0;
    std::uint64_t m_waiting_since_on_host = 0;
    std::uint64_t m_retraces_since_key = 0;
    std::uint64_t m_calls_since_retrace = 0;
};
