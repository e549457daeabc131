#include "platform/interactive/interactive_backend.h"

#include <algorithm>

#include "platform/display/vga_display.h"
#include "platform/machine.h"
#include "platform/retrace_clock.h"

namespace {

// The cursor blinks every 8 retraces: a blocked key read wakes that often to draw it, and to let the machine
// answer a close request that a signal made.
constexpr std::int64_t blink_retraces = 8;

}  // namespace

BackEndKey UserEvents::key_down(KeyDown const& key, bool repeat) { return m_backend.on_key_down(key, repeat); }
void UserEvents::text_typed(std::string_view utf8) { m_backend.on_text(utf8); }
void UserEvents::close_requested() { m_backend.on_close_request(); }
void UserEvents::display_lost() { m_backend.forget_shown(); }
void UserEvents::overlay_changed() { m_backend.m_redraw = true; }
void UserEvents::display_seen(bool seen) {
    if (!seen == m_backend.m_display_unseen) return;
    m_backend.m_display_unseen = !seen;
    m_backend.forget_shown();
}

void InteractiveBackend::present(Machine const& machine) { show(machine); }

void InteractiveBackend::wait_for_retrace(Machine const& machine) {
    m_may_hand_over = true;
    if (m_player) m_player->retrace_passed();
    sleep_until(deadline_of(retraces_begun_now()), false);
    handle_events(machine);
    if (needs_showing(machine)) show(machine);
}

KeySupply InteractiveBackend::collect_keys(Machine const& machine, KeyBuffer& keys, KeyWait wait) {
    if (playing()) {
        hand_over_scripted(machine, keys, wait);
        return KeySupply::open;
    }
    handle_events(machine);
    if (wait == KeyWait::block && m_typed.empty() && !m_close_seen) {
        sleep_until(next_blink_deadline(), true);
        handle_events(machine);
    } else if (m_typed.empty() && elapsed_ns() - m_last_return_ns >= retrace_start_ns(1)) {
        // A host that delivers input only while it runs (a browser) gets to run once a retrace while the
        // program polls on without waiting for one.
        sleep_until(now_ns(), true);
        handle_events(machine);
    }
    m_close_seen = false;
    // One key a look, and a polling program gets a key at its first look in a retrace or the first after the
    // last key: the moments a key script can say, so that a saved script plays the run again exactly.
    if (!m_typed.empty() && (wait == KeyWait::block || m_may_hand_over)) {
        keys.push(m_typed.pop());
        m_may_hand_over = true;
    } else {
        m_may_hand_over = false;
    }
    if (needs_showing(machine)) show(machine);
    return KeySupply::open;
}

void InteractiveBackend::hand_over_scripted(Machine const& machine, KeyBuffer& keys, KeyWait wait) {
    handle_events(machine);
    m_typed.clear();  // the script's keys, not the user's
    std::optional<std::uint8_t> key = m_player->look(wait, retraces_on_its_clock());
    if (!key && wait == KeyWait::block && !m_close_seen && !m_player->close_next()) {
        // Blocked, the program waits for the scripted key on the host's clock, the cursor blinking meanwhile.
        std::int64_t const due = deadline_of(static_cast<std::int64_t>(m_player->when_due()));
        sleep_until(std::min(due, next_blink_deadline()), true);
        handle_events(machine);
        m_typed.clear();
        key = m_player->look(wait, retraces_on_its_clock());
    }
    m_close_seen = false;
    if (key) keys.push(*key);
    if (needs_showing(machine)) show(machine);
}

void InteractiveBackend::service_call_ending() {
    if (!m_player) return;
    if (auto const signal_number = m_player->close_due()) request_close(*signal_number);
}

std::uint64_t InteractiveBackend::retraces_on_its_clock() const {
    return static_cast<std::uint64_t>(retraces_begun_now());
}

Holding InteractiveBackend::hold_last_screen(Machine const& last) {
    if (!m_kept_screen) {
        std::optional<Machine> kept = screen_to_keep(last);
        if (!kept) return Holding::over;
        m_kept_screen = std::move(kept);
        // Keys typed before the kept screen was up were the program's; they do not end it unseen.
        keeping_screen();
        m_typed.clear();
        show(*m_kept_screen);
    }
    Machine const& kept = *m_kept_screen;
    sleep_until(next_blink_deadline(), true);
    handle_events(kept);
    if (m_hold_over) return Holding::over;
    if (needs_showing(kept)) show(kept);
    return Holding::on;
}

TextBlink InteractiveBackend::blink_now() const { return text_blink_at(static_cast<std::uint64_t>(current_retrace())); }

std::int64_t InteractiveBackend::elapsed_ns() const {
    std::int64_t const now = now_ns();
    if (!m_start_ns) m_start_ns = now;
    return now - *m_start_ns;
}

std::int64_t InteractiveBackend::retraces_begun_now() const { return retraces_begun(elapsed_ns()); }

std::int64_t InteractiveBackend::deadline_of(std::int64_t retrace) const {
    elapsed_ns();  // the clock starts at the first look
    return *m_start_ns + retrace_start_ns(retrace);
}

std::int64_t InteractiveBackend::next_blink_deadline() const {
    return deadline_of((current_retrace() / blink_retraces + 1) * blink_retraces);
}

void InteractiveBackend::sleep_until(std::int64_t deadline_ns, bool wake_on_input) {
    wait_until(deadline_ns, wake_on_input);
    m_last_return_ns = elapsed_ns();
}

void InteractiveBackend::handle_events(Machine const& machine) {
    m_looked_at = &machine;
    UserEvents events(*this);
    take_events(events);
    if (m_kept_screen) {
        KeyBuffer unread;
        m_keyboard.events_done(unread);
    } else {
        m_keyboard.events_done(m_typed);
    }
}

bool InteractiveBackend::needs_showing(Machine const& machine) const {
    if (m_display_unseen) return false;
    return m_display_lost || m_redraw || m_shown.out_of_date(machine, blink_now());
}

void InteractiveBackend::show(Machine const& machine) {
    if (m_display_unseen) return;
    TextBlink const blink = blink_now();
    paint(machine, blink, m_display_lost);
    m_shown.shown(machine, blink);
    m_display_lost = false;
    m_redraw = false;
}

BackEndKey InteractiveBackend::on_key_down(KeyDown const& key, bool repeat) {
    // On the kept screen a key of the user's own ends it; the back-end's own keys, the modifiers and a key held
    // down since before do not.
    if (m_kept_screen && (m_hold_over || repeat)) return BackEndKey::none;
    KeyBuffer unread;
    BackEndKey const own_key = m_keyboard.key_down(key, m_kept_screen ? unread : m_typed);
    if (own_key != BackEndKey::none) act_on(own_key, *m_looked_at);
    if (m_kept_screen) m_hold_over = own_key == BackEndKey::none && key.kind != KeyKind::modifier;
    return own_key;
}

void InteractiveBackend::on_text(std::string_view utf8) {
    if (!m_kept_screen) m_keyboard.text_typed(utf8, m_typed);
}

void InteractiveBackend::on_close_request() {
    if (m_kept_screen) {
        m_hold_over = true;
        return;
    }
    request_close();
    m_close_seen = true;
}
