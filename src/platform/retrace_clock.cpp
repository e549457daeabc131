#include "platform/retrace_clock.h"

namespace {

// 1000 seconds in nanoseconds; products are taken in 128 bits, so the clock never wraps in practice.
constexpr __int128 ns_per_1000_seconds = 1'000'000'000'000;

}  // namespace

std::int64_t retraces_begun(std::int64_t elapsed_ns) {
    if (elapsed_ns < 0) return 0;
    return static_cast<std::int64_t>(__int128{elapsed_ns} * retraces_per_1000_seconds / ns_per_1000_seconds) + 1;
}

std::int64_t retrace_start_ns(std::int64_t n) {
    return static_cast<std::int64_t>((__int128{n} * ns_per_1000_seconds + retraces_per_1000_seconds - 1) /
                                     retraces_per_1000_seconds);
}
