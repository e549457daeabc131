#include "platform/window/window_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <thread>

#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "platform/dos_session.h"
#include "platform/interactive/interactive_backend.h"
#include "platform/outputs/output_place.h"
#include "platform/outputs/screenshot.h"
#include "platform/outputs/standard_streams.h"
#include "platform/path_text.h"
#include "platform/picture_output.h"
#include "platform/trace_text.h"
#include "platform/window/window_key_names.h"
#include "platform/window/window_screen.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char const* application_name = "ZHQ Application";

// How long the window's notice of a screenshot stays over the picture.
constexpr std::chrono::milliseconds notice_time{2500};

std::filesystem::path working_folder() {
    std::error_code error;
    std::filesystem::path const directory = std::filesystem::current_path(error);
    return error ? std::filesystem::path() : directory;
}

std::string working_directory() { return path_text(working_folder()); }

std::int64_t nanoseconds_of(Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

Clock::time_point time_of(std::int64_t ns) { return Clock::time_point(std::chrono::nanoseconds(ns)); }

std::string home_folder() {
    char const* const home = SDL_getenv("HOME");
    return home ? home : "";
}

// Started from a desktop's menu, standard error goes where nobody reads it: when the application cannot be
// saved in the folder it will land in, the window says so before anything is typed. Empty when it can.
std::string unwritable_folder_notice() {
    std::filesystem::path const folder = working_folder();
    if (folder.empty()) return {};
    int const refusal = creation_refusal(folder);
    if (refusal == 0) return {};
    return utf8_to_cp437("The application cannot be saved in " + window_path(path_from_home(folder, home_folder())) +
                         ": " + std::strerror(refusal));
}

// The window's event source and painter over the interactive core.
class WindowBackend final : public InteractiveBackend {
public:
    explicit WindowBackend(WindowOptions const& options)
        : m_screen(options, application_name), m_command(options.command), m_start_notice(unwritable_folder_notice()) {
        SDL_StartTextInput();
        if (!options.script.empty()) play(options.script);
    }

    void write_stdout(std::string_view utf8) override { standard_output() << utf8; }

    void file_written(std::string const& path) override {
        // A path may hold bytes that are not UTF-8, which SDL expects of a title. The title is
        // kept because keeping_screen adds to it.
        m_title = std::string(application_name) + " \u2014 " + valid_utf8(path);
        m_screen.set_title(m_title);
    }

    // Said on standard error too; the window keeps it over the picture, the kept screen's included.
    void file_refused(std::string const& said) override {
        m_failure_notice = utf8_to_cp437("The application was not saved: " + valid_utf8(said));
    }

    // The user started the program from the prompt in the working directory, as on the PC.
    std::string text_before_run() override { return dos_command_line(working_directory(), m_command); }

private:
    std::int64_t now_ns() const override { return nanoseconds_of(Clock::now()); }

    // Without wake_on_input this sleeps until the deadline. With it, an event or a present that
    // falls due can end the wait early, so a return does not mean that the deadline has passed.
    void wait_until(std::int64_t deadline_ns, bool wake_on_input) override {
        if (!wake_on_input) {
            // A picture waiting for the display's refresh is presented on the way, on its turn.
            for (auto turn = m_screen.next_present(); turn && nanoseconds_of(*turn) < deadline_ns;
                 turn = m_screen.next_present()) {
                std::this_thread::sleep_until(*turn);
                m_screen.present_due();
            }
            std::this_thread::sleep_until(time_of(deadline_ns));
            return;
        }
        Clock::time_point wake = time_of(deadline_ns);
        if (auto const turn = m_screen.next_present()) wake = std::min(wake, *turn);
        // The cast drops fractions: with 0.4 ms left it gives 0, and the wait below is then raised
        // to 1 ms instead of returning at once again and again.
        auto const wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()).count();
        if (wait <= 0 && wake <= Clock::now()) return;
        // With a null event SDL leaves what arrived in its queue, where take_events finds it.
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max<std::int64_t>(wait, 1)));
    }

    void take_events(UserEvents& events) override {
        SDL_Event event;
        while (SDL_PollEvent(&event)) take_event(event, events);
        if (m_screen.destroyed() && !m_destruction_told) {
            m_destruction_told = true;
            events.close_requested();
        }
        events.display_seen(m_screen.seen() && !m_screen.destroyed());
        if (m_shown_notice != notice_now()) events.overlay_changed();
        m_screen.present_due();
    }

    void take_event(SDL_Event const& event, UserEvents& events) {
        switch (event.type) {
        case SDL_QUIT: events.close_requested(); break;
        case SDL_SYSWMEVENT: m_screen.take_system_event(*event.syswm.msg); break;
        case SDL_TEXTINPUT: events.text_typed(event.text.text); break;
        case SDL_KEYDOWN: {
            KeyDown const key = describe_key(event.key.keysym);
            BackEndKey const own_key = events.key_down(key, event.key.repeat != 0);
            // The pointer would stand in the way of what is typed; it comes back when the mouse moves. The
            // notice at the start has been read once the user types.
            if (own_key == BackEndKey::none && key.kind != KeyKind::modifier) {
                m_screen.show_pointer(false);
                m_start_notice.clear();
            }
            break;
        }
        case SDL_MOUSEMOTION: m_screen.show_pointer(true); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MOVED || event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
                m_screen.note_display_refresh();
            }
            events.display_lost();
            break;
        case SDL_RENDER_DEVICE_RESET:
            m_screen.forget_textures();
            events.display_lost();
            break;
        case SDL_RENDER_TARGETS_RESET: events.display_lost(); break;
        default: break;
        }
    }

    void paint(Machine const& machine, TextBlink blink, bool display_lost) override {
        // Read once, so that the notice recorded as shown is the one painted even if it expires
        // meanwhile.
        std::string_view const notice = notice_now();
        m_screen.show(machine, blink, display_lost, notice);
        m_shown_notice = notice;
    }

    void act_on(BackEndKey key, Machine const& shown) override {
        switch (key) {
        case BackEndKey::none: break;
        case BackEndKey::toggle_fullscreen:
            m_screen.toggle_fullscreen();
            forget_shown();
            break;
        case BackEndKey::save_screenshot: save_picture(shown); break;
        }
    }

    std::optional<Machine> screen_to_keep(Machine const& last) override {
        return screen_after_run(last, working_directory());
    }

    void keeping_screen() override {
        // The range also takes in key-ups and text editing. Keys typed ahead would otherwise still
        // be queued when the window starts waiting for the closing key.
        SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
        m_screen.set_title(m_title + " \u2014 press a key to close");
    }

    void save_picture(Machine const& machine) {
        ScreenshotReport const report = take_screenshot(machine, blink_now(), home_folder());
        standard_error() << report.line;
        m_notice = utf8_to_cp437(report.notice);
        m_notice_until = Clock::now() + notice_time;
    }

    // A screenshot's notice for a moment, else what the window has to say about the application file.
    std::string_view notice_now() const {
        if (Clock::now() < m_notice_until) return m_notice;
        return m_failure_notice.empty() ? m_start_notice : m_failure_notice;
    }

    WindowScreen m_screen;
    std::string m_command;
    std::string m_title = application_name;
    std::string m_notice;  // the window's own line over the picture (code page 437), until:
    Clock::time_point m_notice_until;
    std::string m_start_notice;       // the folder cannot be written, until the user types
    std::string m_failure_notice;     // the file could not be written, from then on
    std::string m_shown_notice;       // the notice the window shows now
    bool m_destruction_told = false;  // another client destroyed the window: a close, said once
};

}  // namespace

std::unique_ptr<Backend> open_window_backend(WindowOptions const& options) {
    return std::make_unique<WindowBackend>(options);
}
