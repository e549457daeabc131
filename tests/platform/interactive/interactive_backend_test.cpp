#include "platform/interactive/interactive_backend.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <sstream>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/retrace_clock.h"

namespace {

constexpr std::int64_t start_ns = 5'000'000'000;  // any reading: the retraces count from the first look

// Copied out at the time of the paint, since the machine may have changed by the time a test
// looks.
struct Painted {
    std::int64_t at_ns;
    std::uint8_t mode;
    std::uint16_t cursor;
    TextBlink blink;
    bool display_lost;
};

struct Acted {
    BackEndKey key;
    // The address the core passed, not a copy: tests compare it with their own machine or read
    // through it while the host is still alive.
    Machine const* shown;
};

// A host whose clock moves only while the core waits, with events that arrive at given times.
class ScriptedHost final : public InteractiveBackend {
public:
    struct Arrival {
        std::int64_t at_ns;
        std::function<void(UserEvents&)> happen;
    };

    // Arrivals must be added in order of time: the waits and take_events look no further than the
    // front of the queue.
    void arrive(std::int64_t at_ns, std::function<void(UserEvents&)> happen) {
        arrivals.push_back({at_ns, std::move(happen)});
    }

    void write_stdout(std::string_view) override {}
    void file_written(std::string const&) override {}

    std::int64_t clock = start_ns;
    std::deque<Arrival> arrivals;
    std::vector<std::int64_t> waited_for;  // each wait's deadline
    std::vector<Painted> painted;
    std::vector<Acted> acted;
    std::optional<Machine> to_keep;
    int keeping_calls = 0;

private:
    std::int64_t now_ns() const override { return clock; }

    void wait_until(std::int64_t deadline_ns, bool wake_on_input) override {
        waited_for.push_back(deadline_ns);
        // An arrival cuts a wait short just when the core asked to be woken by input and the event
        // comes before the deadline; otherwise it stays queued until the core next takes events.
        bool const early = wake_on_input && !arrivals.empty() && arrivals.front().at_ns < deadline_ns;
        // The maximum keeps the clock from running backwards when the deadline or the arrival
        // already lies in the past.
        clock = std::max(clock, early ? arrivals.front().at_ns : deadline_ns);
    }

    void take_events(UserEvents& events) override {
        while (!arrivals.empty() && arrivals.front().at_ns <= clock) {
            Arrival const arrival = arrivals.front();
            // Taken off the queue before it happens, so an event is delivered once.
            arrivals.pop_front();
            arrival.happen(events);
        }
    }

    void paint(Machine const& machine, TextBlink blink, bool display_lost) override {
        painted.push_back({clock, machine.mode, machine.cursor, blink, display_lost});
    }

    void act_on(BackEndKey key, Machine const& shown) override { acted.push_back({key, &shown}); }

    std::optional<Machine> screen_to_keep(Machine const&) override { return to_keep; }
    void keeping_screen() override { ++keeping_calls; }
};

// When retrace n starts on the host's clock, counted from start_ns; retrace_start_ns(1) alone thus
// serves the tests as the length of one retrace.
std::int64_t retrace_deadline(std::int64_t n) { return start_ns + retrace_start_ns(n); }

KeyDown typing(char letter) { return {KeyKind::typing, letter}; }

// A letter arrives as two events, the key going down and the text it typed. The code in the key
// buffer comes with the text, while keys such as Enter need the first event alone.
void type(UserEvents& events, char letter) {
    events.key_down(typing(letter));
    events.text_typed(std::string(1, letter));
}

// Empties the buffer it is given, so a test can look at the keys once.
std::vector<std::uint8_t> drained(KeyBuffer& keys) {
    std::vector<std::uint8_t> codes;
    while (!keys.empty()) codes.push_back(keys.pop());
    return codes;
}

Machine graphics_machine() {
    Machine machine;
    machine.mode = graphics_mode;
    return machine;
}

// The close request belongs to the process; a test that makes one answers it, so that the next run starts clean.
// It answers on a machine of its own, the test's back-end being gone by then.
struct AnswersCloseRequests : ::testing::Test {
    ~AnswersCloseRequests() override {
        install_machine(m_idle);
        set_close_handler(nullptr);
    }
    std::ostringstream m_out;
    HeadlessBackend m_idle{{}, m_out};
};

TEST(InteractiveBackend, WaitsForTheStartOfEachRetraceOnTheHostsClock) {
    ScriptedHost host;
    Machine const machine = graphics_machine();
    for (std::int64_t n = 1; n <= 200; ++n) {
        host.wait_for_retrace(machine);
        // Every deadline is measured from the start, so a rounding error that built up from wait
        // to wait would show within the 200 retraces.
        ASSERT_EQ(host.clock, retrace_deadline(n)) << "retrace " << n;
    }
    // A retrace and a half late: the wait ends at the start of the next retrace, with none made up.
    host.clock += retrace_start_ns(1) * 3 / 2;
    // The clock stands about halfway between retraces 201 and 202, so 201 is passed over and the
    // wait ends at 202.
    host.wait_for_retrace(machine);
    EXPECT_EQ(host.clock, retrace_deadline(202));
}

TEST(InteractiveBackend, ABlockedReadWakesAtEachBlinkUntilAKeyArrives) {
    struct Case {
        char const* name;
        std::uint8_t mode;
        std::int64_t key_at_ns;  // 0 for none
        std::vector<std::int64_t> returns_at;
        std::vector<std::uint8_t> keys;
        std::size_t paints;
    };
    std::int64_t const between_blinks = retrace_deadline(8) + 1'000'000;
    Case const cases[] = {
        // Text mode redraws for the cursor's blink at every wake; mode 0x13 has nothing to redraw.
        {"no key, text mode", text_mode, 0, {retrace_deadline(8), retrace_deadline(16), retrace_deadline(24)}, {}, 3},
        {"no key, mode 0x13",
         graphics_mode,
         0,
         {retrace_deadline(8), retrace_deadline(16), retrace_deadline(24)},
         {},
         1},
        {"a key between blinks",
         graphics_mode,
         between_blinks,
         {retrace_deadline(8), between_blinks, between_blinks},
         {'k'},
         1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHost host;
        Machine machine;
        machine.mode = c.mode;
        if (c.key_at_ns) host.arrive(c.key_at_ns, [](UserEvents& events) { type(events, 'k'); });
        KeyBuffer keys;
        std::vector<std::int64_t> returns_at;
        for (std::size_t i = 0; i < c.returns_at.size(); ++i) {
            host.collect_keys(machine, keys, keys.empty() ? KeyWait::block : KeyWait::poll);
            returns_at.push_back(host.clock);
        }
        EXPECT_EQ(returns_at, c.returns_at);
        EXPECT_EQ(drained(keys), c.keys);
        EXPECT_EQ(host.painted.size(), c.paints);
    }
}

TEST(InteractiveBackend, KeysReachTheProgramAndTheBackEndsOwnKeysReachTheBackEnd) {
    ScriptedHost host;
    Machine const machine = graphics_machine();
    host.arrive(start_ns, [](UserEvents& events) {
        type(events, 'a');
        events.key_down({KeyKind::enter});
        EXPECT_EQ(events.key_down({KeyKind::f11}), BackEndKey::toggle_fullscreen);
        EXPECT_EQ(events.key_down({KeyKind::modifier}), BackEndKey::none);
        EXPECT_EQ(events.key_down({KeyKind::f12}), BackEndKey::save_screenshot);
        type(events, 'b');
    });
    KeyBuffer keys;
    for (int look = 0; look < 4; ++look) host.collect_keys(machine, keys, KeyWait::poll);
    EXPECT_EQ(drained(keys), (std::vector<std::uint8_t>{'a', 13, 'b'}));
    ASSERT_EQ(host.acted.size(), 2u);
    EXPECT_EQ(host.acted[0].key, BackEndKey::toggle_fullscreen);
    EXPECT_EQ(host.acted[1].key, BackEndKey::save_screenshot);
    EXPECT_EQ(host.acted[1].shown, &machine);  // the screenshot is of the machine being shown
}

// A key a look, at the moments a key script can say: a poll takes one at its first look in a retrace or at the
// first look after the last key; a look that found nothing leaves a key that comes later to the next retrace. A
// blocked read takes one whenever it comes.
TEST(InteractiveBackend, KeysAreHandedOneALookAtTheMomentsAScriptCanSay) {
    ScriptedHost host;
    Machine const machine = graphics_machine();
    KeyBuffer keys;
    host.arrive(start_ns, [](UserEvents& events) {
        type(events, 'a');
        type(events, 'b');
    });
    host.collect_keys(machine, keys, KeyWait::poll);
    EXPECT_EQ(drained(keys), std::vector<std::uint8_t>{'a'});
    host.collect_keys(machine, keys, KeyWait::poll);  // the first look after a key
    EXPECT_EQ(drained(keys), std::vector<std::uint8_t>{'b'});
    host.collect_keys(machine, keys, KeyWait::poll);  // nothing: later looks in this retrace take nothing
    host.arrive(host.clock, [](UserEvents& events) { type(events, 'c'); });
    host.collect_keys(machine, keys, KeyWait::poll);
    EXPECT_TRUE(keys.empty());
    host.wait_for_retrace(machine);
    host.collect_keys(machine, keys, KeyWait::poll);
    EXPECT_EQ(drained(keys), std::vector<std::uint8_t>{'c'});
    host.collect_keys(machine, keys, KeyWait::poll);
    host.arrive(host.clock, [](UserEvents& events) { type(events, 'd'); });
    host.collect_keys(machine, keys, KeyWait::block);
    EXPECT_EQ(drained(keys), std::vector<std::uint8_t>{'d'});
}

TEST(InteractiveBackend, PresentDrawsAtOnceAndLeavesTheEventsForTheNextLook) {
    ScriptedHost host;
    Machine const machine = graphics_machine();
    host.arrive(start_ns, [](UserEvents& events) { type(events, 'a'); });
    host.present(machine);
    host.present(machine);  // drawn again even though nothing changed: the picture memory may have
    EXPECT_EQ(host.painted.size(), 2u);
    // The event was due from the start, yet two presents left it in the queue: present paints
    // without taking events.
    EXPECT_EQ(host.arrivals.size(), 1u);
    KeyBuffer keys;
    host.collect_keys(machine, keys, KeyWait::poll);
    EXPECT_EQ(drained(keys), std::vector<std::uint8_t>{'a'});
}

TEST(InteractiveBackend, ALostDisplayIsDrawnWholeAndAChangedOverlayDrawnAgain) {
    ScriptedHost host;
    Machine const machine = graphics_machine();
    host.present(machine);
    // Due just after the first paint, so it is taken during the wait for retrace 1 and the repaint
    // carries the flag.
    host.arrive(start_ns + 1, [](UserEvents& events) { events.display_lost(); });
    host.wait_for_retrace(machine);
    host.wait_for_retrace(machine);  // nothing new: not drawn
    host.arrive(host.clock + 1, [](UserEvents& events) { events.overlay_changed(); });
    host.wait_for_retrace(machine);
    ASSERT_EQ(host.painted.size(), 3u);
    EXPECT_FALSE(host.painted[0].display_lost);
    EXPECT_TRUE(host.painted[1].display_lost);
    EXPECT_EQ(host.painted[1].at_ns, retrace_deadline(1));
    // The loss was dealt with by the paint before; a changed overlay asks for another paint but
    // not for a whole one.
    EXPECT_FALSE(host.painted[2].display_lost);
    EXPECT_EQ(host.painted[2].at_ns, retrace_deadline(3));
}

// Minimised or hidden, the display is painted not at all, whatever the program presents, while the retraces
// keep their times and the keys still arrive; seen again, it is painted whole at the next look.
TEST(InteractiveBackend, ADisplayNobodySeesIsNotPainted) {
    ScriptedHost host;
    Machine machine = graphics_machine();
    host.present(machine);
    host.arrive(start_ns + 1, [](UserEvents& events) { events.display_seen(false); });
    host.wait_for_retrace(machine);
    for (std::int64_t n = 2; n <= 100; ++n) {
        machine.dac[1] = {static_cast<std::uint8_t>(n % 64), 0, 0};  // a fade: a picture every retrace
        host.present(machine);
        host.wait_for_retrace(machine);
        ASSERT_EQ(host.clock, retrace_deadline(n));
    }
    host.arrive(host.clock + 1, [](UserEvents& events) { type(events, 'a'); });
    KeyBuffer keys;
    host.collect_keys(machine, keys, KeyWait::block);
    EXPECT_EQ(drained(keys), std::vector<std::uint8_t>{'a'});
    EXPECT_EQ(host.painted.size(), 1u) << "painted while nobody could see it";

    host.arrive(host.clock + 1, [](UserEvents& events) { events.display_seen(true); });
    std::int64_t const seen_again = host.clock + 1;
    host.wait_for_retrace(machine);
    ASSERT_EQ(host.painted.size(), 2u);
    EXPECT_TRUE(host.painted[1].display_lost);
    EXPECT_GE(host.painted[1].at_ns, seen_again);
    host.wait_for_retrace(machine);  // nothing new
    EXPECT_EQ(host.painted.size(), 2u);
}

TEST(InteractiveBackend, AProgramThatPollsWithoutWaitingLetsTheHostRunOnceARetrace) {
    ScriptedHost host;
    Machine const machine = graphics_machine();
    KeyBuffer keys;
    host.collect_keys(machine, keys, KeyWait::poll);
    // One nanosecond short of a full retrace since the first poll: still too early for the host to
    // get its turn.
    host.clock += retrace_start_ns(1) - 1;
    host.collect_keys(machine, keys, KeyWait::poll);
    EXPECT_TRUE(host.waited_for.empty());
    host.clock += 1;
    host.collect_keys(machine, keys, KeyWait::poll);
    // The deadline is the present moment, so the wait gives the host its turn without costing the
    // program any time.
    EXPECT_EQ(host.waited_for, std::vector<std::int64_t>{host.clock});
}

TEST_F(AnswersCloseRequests, ACloseEndsABlockedReadAndIsAskedOfTheMachine) {
    ScriptedHost host;
    Machine const machine = graphics_machine();
    std::int64_t const close_at = start_ns + 3'000'000;
    host.arrive(close_at, [](UserEvents& events) { events.close_requested(); });
    KeyBuffer keys;
    host.collect_keys(machine, keys, KeyWait::block);
    EXPECT_EQ(host.clock, close_at);
    EXPECT_TRUE(close_request_waiting());
    EXPECT_TRUE(keys.empty());
    // Seen once: the next blocked read waits again.
    host.collect_keys(machine, keys, KeyWait::block);
    EXPECT_EQ(host.clock, retrace_deadline(8));
}

TEST_F(AnswersCloseRequests, TheKeptScreenLastsUntilAKeyOfTheUsersOwnOrTheCloseButton) {
    struct Case {
        char const* name;
        std::function<void(UserEvents&)> happen;
        Holding after_event;
        std::vector<BackEndKey> acted;
    };
    Case const cases[] = {
        {"nothing", [](UserEvents&) {}, Holding::on, {}},
        {"a letter", [](UserEvents& events) { type(events, 'q'); }, Holding::over, {}},
        {"Enter", [](UserEvents& events) { events.key_down({KeyKind::enter}); }, Holding::over, {}},
        {"a modifier", [](UserEvents& events) { events.key_down({KeyKind::modifier}); }, Holding::on, {}},
        {"text alone", [](UserEvents& events) { events.text_typed("q"); }, Holding::on, {}},
        {"a key held down since before",
         [](UserEvents& events) { events.key_down(typing('q'), true); },
         Holding::on,
         {}},
        {"full screen",
         [](UserEvents& events) { events.key_down({KeyKind::f11}); },
         Holding::on,
         {BackEndKey::toggle_fullscreen}},
        {"the close button", [](UserEvents& events) { events.close_requested(); }, Holding::over, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHost host;
        Machine kept;
        kept.cursor = 0x0203;
        host.to_keep = kept;
        Machine const last = graphics_machine();
        EXPECT_EQ(host.hold_last_screen(last), Holding::on);  // up, and one blink seen
        ASSERT_FALSE(host.painted.empty());
        EXPECT_EQ(host.painted.front().mode, text_mode);
        EXPECT_EQ(host.painted.front().cursor, 0x0203);
        EXPECT_EQ(host.keeping_calls, 1);
        host.arrive(host.clock + 1, c.happen);
        EXPECT_EQ(host.hold_last_screen(last), c.after_event);
        std::vector<BackEndKey> acted;
        for (Acted const& a : host.acted) {
            acted.push_back(a.key);
            EXPECT_EQ(a.shown->cursor, 0x0203);  // a screenshot of the kept screen, not of the run's last
        }
        EXPECT_EQ(acted, c.acted);
        EXPECT_EQ(host.keeping_calls, 1);
        EXPECT_FALSE(close_request_waiting());  // the run is over: nothing to cancel
    }
}

TEST(InteractiveBackend, ABackEndThatKeepsNoScreenLetsTheRunsLastPictureStand) {
    ScriptedHost host;
    // With to_keep empty the first call is already the last, and it neither paints nor waits.
    EXPECT_EQ(host.hold_last_screen(graphics_machine()), Holding::over);
    EXPECT_TRUE(host.painted.empty());
    EXPECT_TRUE(host.waited_for.empty());
}

}  // namespace
