#pragma once
// A key script played to the program, by the rules a script's moments follow wherever it is played: a key is
// pressed once the program has looked at the keyboard for its retraces (a poll finds it then; a blocked read
// takes it when it comes, at once on a virtual clock, after the user's pace on a real one), one key a look; a
// close is asked for at its service call, and a blocked read waits for it however far off it is.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/backend.h"
#include "platform/scripted_key.h"

class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptedKey> script) : m_script(std::move(script)) {}

    bool done() const { return m_next >= m_script.size(); }
    bool close_next() const { return !done() && m_script[m_next].close; }
    // The program has gone on looking past a retrace since its last key.
    bool waited_a_retrace() const { return m_waiting && m_waited > 0; }

    // The program's own retrace.
    void retrace_passed();
    // The program looks at an empty keyboard buffer at `clock` (the back-end's, in retraces). Returns the key it
    // is handed now, if any: a poll's once its retraces have passed, a blocked read's once `clock` has come to
    // when_due(); a blocked read before a close lets the close come at the next service call.
    std::optional<std::uint8_t> look(KeyWait wait, std::uint64_t clock);
    // On the back-end's clock, when the next key is due: where a blocked read waits for it until.
    std::uint64_t when_due() const;
    // A service call is ending: the signal of a close due now (0 for the close button), which it takes.
    std::optional<int> close_due();

private:
    void pressed();

    std::vector<ScriptedKey> m_script;
    std::size_t m_next = 0;
    bool m_waiting = false;
    std::uint64_t m_waited = 0;         // the program's retraces since it began to wait for the next key
    std::uint64_t m_waiting_since = 0;  // on the back-end's clock
    std::uint64_t m_retraces_since_key = 0;
    std::uint64_t m_calls_since_retrace = 0;
    bool m_blocked_before_close = false;
};
