#pragma once
// What every back-end with a user in front of it does the same way: the 70 Hz retrace on the host's clock, the
// cursor's blink, the keys typed since the program last looked, when the machine must be drawn again, and the
// run's last screen kept until the user is done with it. A back-end of this kind supplies only its clock, its
// event source and its painter.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/backend.h"
#include "platform/bios_keys.h"
#include "platform/interactive/shown_screen.h"
#include "platform/key_buffer.h"
#include "platform/script_player.h"

class InteractiveBackend;

// What an event source hands over: each thing that happened since it last looked, in order.
class UserEvents {
public:
    explicit UserEvents(InteractiveBackend& backend) : m_backend(backend) {}
    // A key-down (repeat: held down, the key-down repeated); says which of the back-end's own keys it was, if
    // any, which the core has already acted on.
    BackEndKey key_down(KeyDown const& key, bool repeat = false);
    void text_typed(std::string_view utf8);
    void close_requested();  // the close button, the page going away: a close for the machine to answer
    void display_lost();     // what the display showed may be gone: the next look draws it whole again
    void overlay_changed();  // the back-end's own line over the picture came or went: draw again
    // Whether anyone can see the display (not when minimised or hidden): nothing is painted while nobody can,
    // the run going on as before, and all of it once someone can again.
    void display_seen(bool seen);

private:
    InteractiveBackend& m_backend;
};

class InteractiveBackend : public Backend {
public:
    void present(Machine const& machine) final;
    void wait_for_retrace(Machine const& machine) final;
    KeySupply collect_keys(Machine const& machine, KeyBuffer& keys, KeyWait wait) final;
    Holding hold_last_screen(Machine const& last) final;
    std::uint64_t retraces_on_its_clock() const final;
    void service_call_ending() final;

    // Plays a key script as the user would type it, in real time: a key the program polls for after its
    // retraces, one it blocks for once the script's wait has passed on the host's clock; a close where the
    // script has one. Meanwhile the user's keys go nowhere (the back-end's own keys and the close button still
    // work); once the script is over, the keyboard is the user's.
    void play(std::vector<ScriptedKey> script) { m_player.emplace(std::move(script)); }

protected:
    // The host's monotonic clock, in nanoseconds.
    virtual std::int64_t now_ns() const = 0;
    // Returns at deadline_ns on that clock; earlier once an event waits, when wake_on_input is set. A deadline
    // already passed returns at once (a back-end that must let its host run may do so on the way).
    virtual void wait_until(std::int64_t deadline_ns, bool wake_on_input) = 0;
    // Hands every event that has come since the last call to `events`.
    virtual void take_events(UserEvents& events) = 0;
    // Draws the machine with the text blink in force; display_lost when it must be drawn whole.
    virtual void paint(Machine const& machine, TextBlink blink, bool display_lost) = 0;
    // A key of the back-end's own (full screen, a screenshot of what is shown), which the program never sees.
    virtual void act_on(BackEndKey key, Machine const& shown) = 0;
    // The screen the user is left with once the run has ended by itself; none when the back-end keeps none and
    // the run's last picture simply stays.
    virtual std::optional<Machine> screen_to_keep(Machine const&) { return std::nullopt; }
    // The kept screen is going up: input typed before it was the program's and is thrown away.
    virtual void keeping_screen() {}

    TextBlink blink_now() const;
    void forget_shown() { m_display_lost = true; }  // the display must be drawn whole at the next look

private:
    friend class UserEvents;

    std::int64_t elapsed_ns() const;
    std::int64_t current_retrace() const { return retraces_begun_now() - 1; }
    std::int64_t retraces_begun_now() const;
    std::int64_t deadline_of(std::int64_t retrace) const;
    std::int64_t next_blink_deadline() const;
    void sleep_until(std::int64_t deadline_ns, bool wake_on_input);
    void handle_events(Machine const& machine);
    bool needs_showing(Machine const& machine) const;
    void show(Machine const& machine);

    BackEndKey on_key_down(KeyDown const& key, bool repeat);
    void on_text(std::string_view utf8);
    void on_close_request();
    bool playing() const { return m_player && !m_player->done(); }
    void hand_over_scripted(Machine const& machine, KeyBuffer& keys, KeyWait wait);

    mutable std::optional<std::int64_t> m_start_ns;  // the clock's reading at the first look: retrace 0
    std::int64_t m_last_return_ns = 0;               // when a wait last let the host run
    BiosKeyboard m_keyboard;
    KeyBuffer m_typed;  // keys typed since the program last looked; a full buffer loses keys, as the BIOS's does
    bool m_close_seen = false;    // since the program last looked
    bool m_may_hand_over = true;  // a poll may take a key: the first look since a retrace or since the last key
    std::optional<ScriptPlayer> m_player;  // while a script plays
    bool m_display_lost = false;
    bool m_display_unseen = false;
    bool m_redraw = false;
    ShownScreen m_shown;
    Machine const* m_looked_at = nullptr;  // the machine the events of this look belong to
    std::optional<Machine> m_kept_screen;  // once the run has ended by itself
    bool m_hold_over = false;              // the user is done with the kept screen
};
