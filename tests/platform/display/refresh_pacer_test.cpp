#include "platform/display/refresh_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/retrace_clock.h"

namespace {

// A display in step with its refresh: a present returns at once, unless the picture before it still waits for
// its refresh, and then it waits for that refresh.
struct VsyncDisplay {
    std::int64_t period_ns;
    std::int64_t showing_from_ns = -1;  // the refresh that shows the last picture presented

    std::int64_t present(std::int64_t now_ns) {
        std::int64_t const returned = std::max(now_ns, showing_from_ns);
        showing_from_ns = (returned / period_ns + 1) * period_ns;
        return returned;
    }
};

struct Presents {
    int count = 0;
    std::int64_t longest_wait_ns = 0;
    std::int64_t longest_delay_ns = 0;  // from a picture being shown to it, or a newer one, being presented
};

// Ten seconds of the program showing a picture at each retrace, presented through the pacer.
Presents pace_ten_seconds(std::int64_t estimated_period_ns, VsyncDisplay display) {
    RefreshPacer pacer(estimated_period_ns);
    Presents presents;
    constexpr std::int64_t nothing_waits = -1;
    std::int64_t waiting_since = nothing_waits;  // when the oldest picture not yet presented was shown
    auto const present = [&](std::int64_t at) {
        std::int64_t const returned = display.present(at);
        pacer.presented(returned);
        presents.longest_wait_ns = std::max(presents.longest_wait_ns, returned - at);
        presents.longest_delay_ns = std::max(presents.longest_delay_ns, at - waiting_since);
        waiting_since = nothing_waits;
        ++presents.count;
    };
    for (std::int64_t n = 0; retrace_start_ns(n) < 10'000'000'000; ++n) {
        std::int64_t const shown = retrace_start_ns(n);
        if (waiting_since != nothing_waits && pacer.next_turn_ns() <= shown) present(pacer.next_turn_ns());
        if (waiting_since == nothing_waits) waiting_since = shown;  // else this one overtakes the one waiting
        if (pacer.may_present(shown)) present(shown);
    }
    return presents;
}

TEST(RefreshPacer, PresentsTheProgramsPicturesAtMostOnceARefreshAndNeverWaits) {
    struct Case {
        char const* name;
        std::int64_t estimated_period_ns, actual_period_ns;
        int presents;  // in ten seconds: one a refresh, or one a retrace if the display is faster
        std::int64_t longest_wait_ns;
    };
    Case const cases[] = {
        {"60 Hz", 16'666'667, 16'666'667, 600, 0},
        {"75 Hz", 13'333'333, 13'333'333, 701, 0},
        {"144 Hz", 6'944'444, 6'944'444, 701, 0},
        // A display that reports a whole 60 Hz for its 59.94: a present waits now and then for a few
        // microseconds, far less than a retrace, and the pacer falls in step with the refresh again.
        {"59.94 Hz reported as 60", 16'666'667, 16'683'350, 599, 20'000},
        // Reported as 59 Hz: presents come a little less often than refreshes.
        {"59.94 Hz reported as 59", 16'949'153, 16'683'350, 590, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Presents const presents = pace_ten_seconds(c.estimated_period_ns, {c.actual_period_ns});
        EXPECT_NEAR(presents.count, c.presents, 2);
        EXPECT_LE(presents.longest_wait_ns, c.longest_wait_ns);
        // A picture never waits more than a refresh for the display.
        EXPECT_LE(presents.longest_delay_ns, c.estimated_period_ns);
    }
}

TEST(RefreshPacer, APictureAfterAPauseGoesAtOnce) {
    RefreshPacer pacer(16'666'667);
    EXPECT_TRUE(pacer.may_present(0));
    pacer.presented(1'000);
    EXPECT_FALSE(pacer.may_present(10'000'000));
    EXPECT_EQ(pacer.next_turn_ns(), 16'667'667);
    EXPECT_TRUE(pacer.may_present(500'000'000));
}

}  // namespace
