#include "platform/web/page_backend.h"

#include <emscripten.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "platform/display/font_8x16.h"
#include "platform/display/shown_screen.h"
#include "platform/display/vga_display.h"
#include "platform/key_buffer.h"
#include "platform/machine.h"
#include "platform/retrace_clock.h"
#include "platform/web/page_keys.h"

// The page's side, in page_library.js. Times are the page's clock (performance.now()), in milliseconds.
extern "C" {
// Returns to the browser until the deadline, or until the page has input for the program when wake_on_input
// is set (a key, typed text, a close). Always returns to the browser at least once.
void zhq_page_sleep(double deadline_ms, int wake_on_input);
// The oldest event the page has queued: 0 when none, else its kind and modifiers (see below); the key's DOM
// name or the typed text goes into text as UTF-8.
int zhq_page_take_event(char* text, int text_size);
int zhq_page_close_requested();  // 1 once after the page began to close or reload
// The picture at its own size; the page scales it to its 4:3 place.
void zhq_page_show(std::uint32_t const* rgba, int width, int height);
void zhq_page_write_output(char const* utf8, int length);
void zhq_page_offer_file(char const* name, std::uint8_t const* bytes, int size);
void zhq_page_toggle_fullscreen();
void zhq_page_program_ended(int code);
void zhq_page_graphics_began();          // the banner is over: the intro takes a key
void zhq_page_question(char const* utf8);  // a line the form asks or tells
void zhq_page_field(char const* utf8);     // what the field being edited now holds
}

namespace {

// What zhq_page_take_event returns.
constexpr int event_kind_mask = 0xFF;
constexpr int key_down_event = 1;
constexpr int text_event = 2;
constexpr int control_held = 1 << 8;
constexpr int alt_held = 1 << 9;
constexpr int alt_graph_held = 1 << 10;

// The cursor blinks every 8 retraces: a blocked key read wakes that often to draw it.
constexpr std::int64_t blink_retraces = 8;

class PageBackend final : public Backend {
public:
    PageBackend() : m_start_ms(emscripten_get_now()) {}

    void present(Machine const& machine) override {
        handle_events();
        show(machine);
    }

    void wait_for_retrace(Machine const& machine) override {
        sleep_until(retrace_start_ns(retraces_begun(elapsed_ns())), false);
        handle_events();
        if (needs_showing(machine)) show(machine);
    }

    KeySupply collect_keys(Machine const& machine, KeyBuffer& keys, KeyWait wait) override {
        handle_events();
        if (wait == KeyWait::block && m_typed.empty() && !m_close_seen) {
            std::int64_t const next_blink = (current_retrace() / blink_retraces + 1) * blink_retraces;
            sleep_until(retrace_start_ns(next_blink), true);
            handle_events();
        } else if (m_typed.empty() && elapsed_ns() - m_last_return_ns >= retrace_start_ns(1)) {
            // Keys reach the page only while the browser runs: a program that polls on without waiting for a
            // retrace is let through to it once a retrace.
            sleep_until(elapsed_ns(), true);
            handle_events();
        }
        m_close_seen = false;
        while (!m_typed.empty()) keys.push(m_typed.pop());
        if (needs_showing(machine)) show(machine);
        return KeySupply::open;
    }

    void write_stdout(std::string_view utf8) override {
        zhq_page_write_output(utf8.data(), static_cast<int>(utf8.size()));
    }

    void file_written(std::string const& path) override {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> const bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string const name = path.substr(path.find_last_of('/') + 1);
        zhq_page_offer_file(name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    }

    void question_asked(std::string_view text) override { zhq_page_question(cp437_to_utf8(text).c_str()); }

    void field_changed(std::string_view text) override { zhq_page_field(cp437_to_utf8(text).c_str()); }

private:
    std::int64_t elapsed_ns() const { return static_cast<std::int64_t>((emscripten_get_now() - m_start_ms) * 1e6); }

    std::int64_t current_retrace() const { return retraces_begun(elapsed_ns()) - 1; }

    TextBlink blink_now() const { return text_blink_at(static_cast<std::uint64_t>(current_retrace())); }

    void sleep_until(std::int64_t deadline_ns, bool wake_on_input) {
        zhq_page_sleep(m_start_ms + static_cast<double>(deadline_ns) / 1e6, wake_on_input ? 1 : 0);
        m_last_return_ns = elapsed_ns();
    }

    void handle_events() {
        if (zhq_page_close_requested()) {
            request_close();
            m_close_seen = true;
        }
        char text[64];
        for (int event; (event = zhq_page_take_event(text, sizeof text)) != 0;) {
            std::string_view const value(text);
            if ((event & event_kind_mask) == text_event) m_keyboard.text_typed(value, m_typed);
            if ((event & event_kind_mask) != key_down_event) continue;
            PageModifiers const modifiers = {(event & control_held) != 0, (event & alt_held) != 0,
                                             (event & alt_graph_held) != 0};
            if (press_page_key(m_keyboard, value, modifiers, m_typed) == FrontEndKey::toggle_fullscreen) {
                zhq_page_toggle_fullscreen();
            }
        }
        m_keyboard.events_done(m_typed);
    }

    bool needs_showing(Machine const& machine) const { return m_shown.out_of_date(machine, blink_now()); }

    void show(Machine const& machine) {
        if (machine.mode == graphics_mode && !m_graphics_began) {
            m_graphics_began = true;
            zhq_page_graphics_began();
        }
        TextBlink const blink = blink_now();
        render_vga_picture(machine, font_8x16(), blink, m_picture);
        RgbPalette const palette = rgb_palette(machine.dac);
        m_rgba.resize(m_picture.pixels.size());
        // The canvas takes bytes R, G, B, A in memory order.
        for (std::size_t i = 0; i < m_rgba.size(); ++i) {
            std::uint32_t const rgb = palette[m_picture.pixels[i]];
            m_rgba[i] = 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
        }
        zhq_page_show(m_rgba.data(), m_picture.width, m_picture.height);
        m_shown.shown(machine, blink);
    }

    double m_start_ms;
    std::int64_t m_last_return_ns = 0;  // when the page last had the browser run
    BiosKeyboard m_keyboard;
    KeyBuffer m_typed;  // keys typed since the program last looked; a full buffer loses keys, as the BIOS's does
    bool m_close_seen = false;
    ShownScreen m_shown;  // what the canvas shows now
    bool m_graphics_began = false;
    IndexedPicture m_picture;
    std::vector<std::uint32_t> m_rgba;
};

PageBackend g_page_backend;

}  // namespace

Backend& page_backend() { return g_page_backend; }

void announce_program_end(int code) { zhq_page_program_ended(code); }
