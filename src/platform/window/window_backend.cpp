#include "platform/window/window_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

#include "platform/bios_keys.h"
#include "platform/display/screenshot.h"
#include "platform/key_buffer.h"
#include "platform/machine.h"
#include "platform/retrace_clock.h"
#include "platform/window/window_key_names.h"
#include "platform/window/window_screen.h"

namespace {

using Clock = std::chrono::steady_clock;

// The cursor blinks every 8 retraces: a blocked key read wakes that often to draw it, and to let the machine
// answer a close request that a signal made.
constexpr std::int64_t blink_retraces = 8;

class WindowBackend final : public Backend {
public:
    explicit WindowBackend(WindowOptions const& options) : m_screen(options), m_start(Clock::now()) {
        SDL_StartTextInput();
    }

    void present(Machine const& machine) override {
        handle_events(machine);
        show(machine);
    }

    void wait_for_retrace(Machine const& machine) override {
        std::int64_t const next = retraces_begun(elapsed_ns());
        std::this_thread::sleep_until(m_start + std::chrono::nanoseconds(retrace_start_ns(next)));
        handle_events(machine);
        if (needs_showing(machine)) show(machine);
    }

    KeySupply collect_keys(Machine const& machine, KeyBuffer& keys, KeyWait wait) override {
        handle_events(machine);
        if (wait == KeyWait::block && m_typed.empty() && !m_close_seen) {
            std::int64_t const next_blink = (current_retrace() / blink_retraces + 1) * blink_retraces;
            std::int64_t const wait_ns = retrace_start_ns(next_blink) - elapsed_ns();
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, static_cast<int>(std::max<std::int64_t>(wait_ns / 1'000'000, 1)))) {
                handle_event(machine, event);
            }
            handle_events(machine);
        }
        m_close_seen = false;
        while (!m_typed.empty()) keys.push(m_typed.pop());
        if (needs_showing(machine)) show(machine);
        return KeySupply::open;
    }

    void write_stdout(std::string_view utf8) override { std::cout << utf8 << std::flush; }
    void file_written(std::string const&) override {}

private:
    struct Shown {
        std::uint8_t mode;
        Dac dac;
        std::uint16_t cursor;
        TextBlink blink;
    };

    std::int64_t elapsed_ns() const {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - m_start).count();
    }

    std::int64_t current_retrace() const { return retraces_begun(elapsed_ns()) - 1; }

    TextBlink blink_now() const { return text_blink_at(static_cast<std::uint64_t>(current_retrace())); }

    void handle_events(Machine const& machine) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle_event(machine, event);
        m_keyboard.events_done(m_typed);
    }

    void handle_event(Machine const& machine, SDL_Event const& event) {
        switch (event.type) {
        case SDL_QUIT:
            request_close();
            m_close_seen = true;
            break;
        case SDL_WINDOWEVENT: m_repaint = true; break;
        case SDL_RENDER_DEVICE_RESET:
            m_screen.forget_textures();
            m_repaint = true;
            break;
        case SDL_RENDER_TARGETS_RESET: m_repaint = true; break;
        case SDL_TEXTINPUT: m_keyboard.text_typed(event.text.text, m_typed); break;
        case SDL_KEYDOWN:
            switch (m_keyboard.key_down(describe_key(event.key.keysym), m_typed)) {
            case FrontEndKey::none: break;
            case FrontEndKey::toggle_fullscreen:
                m_screen.toggle_fullscreen();
                m_repaint = true;
                break;
            case FrontEndKey::save_screenshot: save_picture(machine); break;
            }
            break;
        default: break;
        }
    }

    void save_picture(Machine const& machine) {
        try {
            std::filesystem::path const file = save_screenshot(machine, blink_now(), std::filesystem::current_path());
            std::cerr << "zhqapp: saved " << file.filename().string() << '\n';
        } catch (OutputFailure const& error) {
            std::cerr << "zhqapp: no screenshot: " << error.what() << '\n';
        }
    }

    // Picture and text memory change only with a present; the DAC and the cursor change without one.
    bool needs_showing(Machine const& machine) const {
        if (m_repaint || !m_shown) return true;
        if (machine.mode != m_shown->mode || machine.dac != m_shown->dac) return true;
        return machine.mode != graphics_mode && (machine.cursor != m_shown->cursor || blink_now() != m_shown->blink);
    }

    void show(Machine const& machine) {
        TextBlink const blink = blink_now();
        m_screen.show(machine, blink, m_repaint);
        m_shown = Shown{machine.mode, machine.dac, machine.cursor, blink};
        m_repaint = false;
    }

    WindowScreen m_screen;
    Clock::time_point m_start;
    BiosKeyboard m_keyboard;
    KeyBuffer m_typed;  // keys typed since the program last looked; a full buffer loses keys, as the BIOS's does
    bool m_close_seen = false;
    bool m_repaint = false;
    std::optional<Shown> m_shown;  // what the window shows now
};

}  // namespace

std::unique_ptr<Backend> open_window_backend(WindowOptions const& options) {
    return std::make_unique<WindowBackend>(options);
}
