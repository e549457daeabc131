#include "platform/window/window_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "platform/outputs/screenshot.h"
#include "platform/outputs/standard_streams.h"
#include "platform/display/shown_screen.h"
#include "platform/dos_session.h"
#include "platform/key_buffer.h"
#include "platform/machine.h"
#include "platform/retrace_clock.h"
#include "platform/trace_text.h"
#include "platform/window/window_key_names.h"
#include "platform/window/window_screen.h"

namespace {

using Clock = std::chrono::steady_clock;

// The cursor blinks every 8 retraces: a blocked key read wakes that often to draw it, and to let the machine
// answer a close request that a signal made.
constexpr std::int64_t blink_retraces = 8;

constexpr char const* application_name = "ZHQ Application";

// How long the window's notice of a screenshot stays over the picture.
constexpr std::chrono::milliseconds notice_time{2500};

std::string working_directory() {
    std::error_code error;
    std::filesystem::path const directory = std::filesystem::current_path(error);
    return error ? std::string() : directory.string();
}

class WindowBackend final : public Backend {
public:
    explicit WindowBackend(WindowOptions const& options)
        : m_screen(options, application_name), m_start(Clock::now()), m_command(options.command) {
        SDL_StartTextInput();
    }

    void present(Machine const& machine) override {
        handle_events(machine);
        show(machine);
    }

    void wait_for_retrace(Machine const& machine) override {
        Clock::time_point const retrace = retrace_time(retraces_begun(elapsed_ns()));
        // A picture waiting for the display's refresh is presented on the way, on its turn.
        for (auto turn = m_screen.next_present(); turn && *turn < retrace; turn = m_screen.next_present()) {
            std::this_thread::sleep_until(*turn);
            m_screen.present_due();
        }
        std::this_thread::sleep_until(retrace);
        handle_events(machine);
        if (needs_showing(machine)) show(machine);
    }

    KeySupply collect_keys(Machine const& machine, KeyBuffer& keys, KeyWait wait) override {
        handle_events(machine);
        if (wait == KeyWait::block && m_typed.empty() && !m_close_seen) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, milliseconds_to_wait())) handle_event(machine, event);
            handle_events(machine);
        }
        m_close_seen = false;
        while (!m_typed.empty()) keys.push(m_typed.pop());
        if (needs_showing(machine)) show(machine);
        return KeySupply::open;
    }

    void write_stdout(std::string_view utf8) override { standard_output() << utf8; }

    void file_written(std::string const& path) override {
        m_title = std::string(application_name) + " \u2014 " + valid_utf8(path);
        m_screen.set_title(m_title);
    }

    // The user started the program from the prompt in the working directory, as on the PC.
    std::string text_before_run() override { return dos_command_line(working_directory(), m_command); }

    Holding hold_last_screen(Machine const& last) override {
        if (!m_last_screen) {
            m_last_screen = screen_after_run(last, working_directory());
            // Keys typed before the last screen was up were the program's; they do not end it unseen.
            SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
            m_typed.clear();
            m_screen.set_title(m_title + " \u2014 press a key to close");
            show(*m_last_screen);
        }
        Machine const& shown = *m_last_screen;
        bool done = false;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, milliseconds_to_wait())) {
            done = ends_hold(shown, event);
            while (!done && SDL_PollEvent(&event)) done = ends_hold(shown, event);
        }
        if (done) return Holding::over;
        m_screen.present_due();
        if (needs_showing(shown)) show(shown);
        return Holding::on;
    }

private:
    std::int64_t elapsed_ns() const {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - m_start).count();
    }

    std::int64_t current_retrace() const { return retraces_begun(elapsed_ns()) - 1; }

    Clock::time_point retrace_time(std::int64_t retrace) const {
        return m_start + std::chrono::nanoseconds(retrace_start_ns(retrace));
    }

    // How long a wait for events may last: until the cursor's next blink, or a waiting picture's turn.
    int milliseconds_to_wait() const {
        Clock::time_point wake = retrace_time((current_retrace() / blink_retraces + 1) * blink_retraces);
        if (auto const turn = m_screen.next_present()) wake = std::min(wake, *turn);
        auto const wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()).count();
        return static_cast<int>(std::max<std::int64_t>(wait, 1));
    }

    TextBlink blink_now() const { return text_blink_at(static_cast<std::uint64_t>(current_retrace())); }

    void handle_events(Machine const& machine) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle_event(machine, event);
        m_keyboard.events_done(m_typed);
        m_screen.present_due();
    }

    void handle_event(Machine const& machine, SDL_Event const& event) {
        switch (event.type) {
        case SDL_QUIT:
            request_close();
            m_close_seen = true;
            break;
        case SDL_TEXTINPUT: m_keyboard.text_typed(event.text.text, m_typed); break;
        case SDL_KEYDOWN: {
            KeyDown const key = describe_key(event.key.keysym);
            FrontEndKey const front_end = m_keyboard.key_down(key, m_typed);
            // The pointer would stand in the way of what is typed; it comes back when the mouse moves.
            if (front_end == FrontEndKey::none && key.kind != KeyKind::modifier) m_screen.show_pointer(false);
            act_on(machine, front_end);
            break;
        }
        default: handle_window_event(event); break;
        }
    }

    // Whether the event ends the hold of the last screen: the close button, or a key of the user's own, as
    // opposed to the front end's keys, the modifiers and a key held down since before.
    bool ends_hold(Machine const& shown, SDL_Event const& event) {
        switch (event.type) {
        case SDL_QUIT: return true;
        case SDL_KEYDOWN: {
            if (event.key.repeat) return false;
            KeyDown const key = describe_key(event.key.keysym);
            KeyBuffer unread;
            FrontEndKey const front_end = m_keyboard.key_down(key, unread);
            act_on(shown, front_end);
            return front_end == FrontEndKey::none && key.kind != KeyKind::modifier;
        }
        default: handle_window_event(event); return false;
        }
    }

    void handle_window_event(SDL_Event const& event) {
        switch (event.type) {
        case SDL_MOUSEMOTION: m_screen.show_pointer(true); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MOVED || event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
                m_screen.note_display_refresh();
            }
            m_repaint = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
            m_screen.forget_textures();
            m_repaint = true;
            break;
        case SDL_RENDER_TARGETS_RESET: m_repaint = true; break;
        default: break;
        }
    }

    void act_on(Machine const& machine, FrontEndKey key) {
        switch (key) {
        case FrontEndKey::none: break;
        case FrontEndKey::toggle_fullscreen:
            m_screen.toggle_fullscreen();
            m_repaint = true;
            break;
        case FrontEndKey::save_screenshot: save_picture(machine); break;
        }
    }

    void save_picture(Machine const& machine) {
        std::string said;
        try {
            std::filesystem::path const file = save_screenshot(machine, blink_now(), std::filesystem::current_path());
            said = "Screenshot saved as " + file.filename().string();
            standard_error() << "zhqapp: saved " << file.filename().string() << '\n';
        } catch (OutputFailure const& error) {
            said = std::string("No screenshot: ") + error.what();
            standard_error() << "zhqapp: no screenshot: " << error.what() << '\n';
        }
        m_notice = utf8_to_cp437(said);
        m_notice_until = Clock::now() + notice_time;
    }

    std::string_view notice_now() const {
        return Clock::now() < m_notice_until ? std::string_view(m_notice) : std::string_view();
    }

    bool needs_showing(Machine const& machine) const {
        return m_repaint || m_shown_notice != notice_now() || m_shown.out_of_date(machine, blink_now());
    }

    void show(Machine const& machine) {
        TextBlink const blink = blink_now();
        std::string_view const notice = notice_now();
        m_screen.show(machine, blink, m_repaint, notice);
        m_shown.shown(machine, blink);
        m_shown_notice = notice;
        m_repaint = false;
    }

    WindowScreen m_screen;
    Clock::time_point m_start;
    BiosKeyboard m_keyboard;
    KeyBuffer m_typed;  // keys typed since the program last looked; a full buffer loses keys, as the BIOS's does
    bool m_close_seen = false;
    bool m_repaint = false;
    ShownScreen m_shown;         // what the window shows now
    std::string m_shown_notice;  // and the notice over it
    std::string m_command;
    std::string m_title = application_name;
    std::optional<Machine> m_last_screen;  // the run's last screen with the prompt under it, once it has ended
    std::string m_notice;                  // the window's own line over the picture (code page 437), until:
    Clock::time_point m_notice_until;
};

}  // namespace

std::unique_ptr<Backend> open_window_backend(WindowOptions const& options) {
    return std::make_unique<WindowBackend>(options);
}
