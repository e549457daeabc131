#pragma once
// Where the keys a run took go besides the program, such as a key script that plays the run again: each key
// with the retraces the program waited for it, and a close with the moment the machine answered it.

#include <cstdint>

// The longest {wait N} a key script has: four hours of a 70 Hz screen.
inline constexpr int longest_scripted_wait = 1'000'000;

// Where a close came, counted from the last key the program was handed (or the run's start): after this many
// of the program's retraces, at this service call from the last of them (the retrace wait itself being 1).
struct ClosePoint {
    int signal_number = 0;  // 0: the window's close button
    std::uint64_t retraces = 0;
    std::uint64_t calls = 1;
    bool operator==(ClosePoint const&) const = default;
};

class KeyOutput {
public:
    virtual ~KeyOutput() = default;
    // A key the program was handed, once it had waited `delay` retraces for input (as a key script counts).
    virtual void key_pressed(std::uint8_t code, std::uint64_t delay) = 0;
    virtual void close_answered(ClosePoint const& point) = 0;
    // The run has ended, however it ended: the output is written; throws OutputFailure when it cannot be.
    virtual void run_ended() = 0;
};
