#pragma once
// When to present pictures to a display that shows one a refresh, in step with it (vsync): a present made
// while the one before still waits for its refresh would wait too, and hold up the program's retrace clock.
// So pictures are presented at most once a refresh period; one shown sooner waits for its turn, and one
// overtaken by a newer picture meanwhile is never presented.

#include <cstdint>

class RefreshPacer {
public:
    explicit RefreshPacer(std::int64_t refresh_period_ns) : m_period_ns(refresh_period_ns) {}

    // The display's refresh period, as it is now (the window may have moved to another display).
    void set_refresh_period(std::int64_t ns) { m_period_ns = ns; }

    // Whether a picture may be presented now; if not, it waits until next_turn_ns().
    bool may_present(std::int64_t now_ns) const { return now_ns >= next_turn_ns(); }
    std::int64_t next_turn_ns() const { return m_last_present_ns + m_period_ns; }

    // A present returned at this time. If it had to wait after all, it returned on a refresh, and the turns
    // that follow keep in step with that.
    void presented(std::int64_t returned_ns) { m_last_present_ns = returned_ns; }

private:
    std::int64_t m_period_ns;
    std::int64_t m_last_present_ns = INT64_MIN / 2;  // long ago: the first picture goes at once
};
