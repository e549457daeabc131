/*
 * Checks both directions of one conversion: nanoseconds since the start to the number of retraces
 * begun, and a retrace's number to the nanosecond it begins.
 */
#include "platform/retrace_clock.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t second_ns = 1'000'000'000;

TEST(RetraceClock, TicksAt70Point086HzFromTheStart) {
    struct Case {
        std::int64_t elapsed_ns;
        std::int64_t begun;
    };
    // Before the start nothing has begun: -5 gives 0, where a division truncating toward zero
    // would lead to 1.
    Case const cases[] = {
        {0, 1},           // retrace 0 begins at the start
        {14'268'184, 1},  // one retrace lasts 10^12 / 70086 = 14268184.8 ns
        {14'268'185, 2},
        {second_ns, 71},  // 70.086 retraces in the first second
        {1000 * second_ns - 1, 70086},
        {1000 * second_ns, 70087},  // exactly 70086 periods in 1000 s: no drift
        {-5, 0},
    };
    for (auto const [elapsed, begun] : cases) {
        SCOPED_TRACE(elapsed);
        EXPECT_EQ(retraces_begun(elapsed), begun);
    }
}

TEST(RetraceClock, KeepsItsDeadlinesExactOverLongRuns) {
    EXPECT_EQ(retrace_start_ns(0), 0);
    // Rounded up from 14268184.8; a nanosecond earlier the retrace hasn't begun.
    EXPECT_EQ(retrace_start_ns(1), 14'268'185);
    EXPECT_EQ(retrace_start_ns(70086), 1000 * second_ns);
    std::int64_t const a_day = 86'400;
    // This is 1000 days: 70086 * 86400 * 10^12 is about 6 * 10^21, so multiplying first would
    // overflow 64 bits.
    EXPECT_EQ(retrace_start_ns(70086 * a_day), 1000 * a_day * second_ns);
    EXPECT_EQ(retraces_begun(1000 * a_day * second_ns), 70086 * a_day + 1);
}

TEST(RetraceClock, EachRetraceBeginsAtItsDeadlineAndNotBefore) {
    for (std::int64_t n = 1; n < 5000; ++n) {
        std::int64_t const start = retrace_start_ns(n);
        ASSERT_EQ(retraces_begun(start), n + 1) << n;
        ASSERT_EQ(retraces_begun(start - 1), n) << n;
    }
}

}  // namespace
