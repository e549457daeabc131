#include "platform/web/page_backend.h"

#include <emscripten.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "platform/display/font_8x16.h"
#include "platform/display/vga_display.h"
#include "platform/interactive/interactive_backend.h"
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
void zhq_page_intro_waits();                        // the intro polls for the key that ends it
void zhq_page_question(char const* utf8);           // a line the form asks or tells
void zhq_page_field(char const* utf8);              // what the field being edited now holds
void zhq_page_answer_letters(char const* letters);  // the capitals the question just asked takes
}

namespace {

// What zhq_page_take_event returns.
constexpr int event_kind_mask = 0xFF;
constexpr int key_down_event = 1;
constexpr int text_event = 2;
constexpr int control_held = 1 << 8;
constexpr int alt_held = 1 << 9;
constexpr int alt_graph_held = 1 << 10;

// The page's event source and painter over the interactive core. Its clock is the page's, in nanoseconds.
class PageBackend final : public InteractiveBackend {
public:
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

    void answer_letters(std::string_view letters) override { zhq_page_answer_letters(std::string(letters).c_str()); }

private:
    std::int64_t now_ns() const override { return static_cast<std::int64_t>(emscripten_get_now() * 1e6); }

    // Returns to the browser, which delivers the page's events only while it runs.
    void wait_until(std::int64_t deadline_ns, bool wake_on_input) override {
        // The first retrace wait in graphics mode is the plasma's: the intro has drained the keys typed while
        // it built its texture and polls for the one that ends it, so that key is no longer thrown away.
        if (!wake_on_input && m_graphics_began && !m_intro_waits) {
            m_intro_waits = true;
            zhq_page_intro_waits();
        }
        zhq_page_sleep(static_cast<double>(deadline_ns) / 1e6, wake_on_input ? 1 : 0);
    }

    void take_events(UserEvents& events) override {
        if (zhq_page_close_requested()) events.close_requested();
        char text[64];
        for (int event; (event = zhq_page_take_event(text, sizeof text)) != 0;) {
            std::string_view const value(text);
            if ((event & event_kind_mask) == text_event) events.text_typed(value);
            if ((event & event_kind_mask) != key_down_event) continue;
            PageModifiers const modifiers = {(event & control_held) != 0, (event & alt_held) != 0,
                                             (event & alt_graph_held) != 0};
            press_page_key(events, value, modifiers);
        }
    }

    void act_on(BackEndKey key, Machine const&) override {
        if (key == BackEndKey::toggle_fullscreen) zhq_page_toggle_fullscreen();
    }

    void paint(Machine const& machine, TextBlink blink, bool) override {
        if (machine.mode == graphics_mode) m_graphics_began = true;
        render_vga_picture(machine, font_8x16(), blink, m_picture);
        RgbPalette const palette = rgb_palette(machine.dac);
        m_rgba.resize(m_picture.pixels.size());
        // The canvas takes bytes R, G, B, A in memory order.
        for (std::size_t i = 0; i < m_rgba.size(); ++i) {
            std::uint32_t const rgb = palette[m_picture.pixels[i]];
            m_rgba[i] = 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
        }
        zhq_page_show(m_rgba.data(), m_picture.width, m_picture.height);
    }

    bool m_graphics_began = false;
    bool m_intro_waits = false;
    IndexedPicture m_picture;
    std::vector<std::uint32_t> m_rgba;
};

PageBackend g_page_backend;

}  // namespace

Backend& page_backend() { return g_page_backend; }

void announce_program_end(int code) { zhq_page_program_ended(code); }
