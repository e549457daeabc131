#pragma once
// The VGA's vertical retrace as a clock: 70.086 retraces a second at fixed instants from its start, whatever
// the display's own refresh, so that the program keeps the pace it had on the PC.

#include <cstdint>

inline constexpr std::int64_t retraces_per_1000_seconds = 70086;

// How many retraces have begun in the first elapsed_ns nanoseconds; the first begins at 0.
std::int64_t retraces_begun(std::int64_t elapsed_ns);

// When retrace number n (counted from 0) begins, in nanoseconds from the start, rounded up.
std::int64_t retrace_start_ns(std::int64_t n);
