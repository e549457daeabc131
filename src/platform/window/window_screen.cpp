#include "platform/window/window_screen.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/outputs/standard_streams.h"
#include "platform/window/gpu_check.h"
#include "platform/window/window_renderer_painter.h"
#include "platform/window/window_surface_painter.h"
#include "window_icon.h"  // drawn at build time: window_icon_size, window_icon_pixels

namespace {

constexpr int window_unit_width = 320;
constexpr int window_unit_height = 240;

[[noreturn]] void unavailable(std::string const& what, std::string reason) {
    if (reason.empty()) reason = "the system gave no reason";
    throw WindowUnavailable(what + " (" + reason + "); zhqapp --headless runs without a window");
}

[[noreturn]] void unavailable(std::string const& what) { unavailable(what, SDL_GetError()); }

// SDL_Quit forgets SDL's last error: it is taken first.
[[noreturn]] void unavailable_after_quit(std::string const& what) {
    std::string const reason = SDL_GetError();
    SDL_Quit();
    unavailable(what, reason);
}

// X hands a window's title to the window manager in the locale's character set: the user's, or UTF-8 where the
// user has chosen none, so that a title naming any path arrives whole.
void use_utf8_titles() {
    char const* const locale = std::setlocale(LC_CTYPE, "");
    if (!locale || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
}

bool is_set(char const* variable) {
    char const* value = SDL_getenv(variable);
    return value && *value;
}

// A Wayland desktop finds a window's desktop entry, and so its name and icon, by the window's application id,
// which SDL takes from this variable; X matches StartupWMClass against the program's name instead.
void name_the_desktop_entry() {
    if (!is_set("SDL_VIDEO_WAYLAND_WMCLASS")) SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", "net.zhq.zhqapp", 1);
}

// Starts SDL's video on a driver that shows something. Left to itself SDL would fall back to drivers that draw
// nowhere, and the user would see nothing; a driver named in SDL_VIDEODRIVER is taken as it is.
void start_video() {
    XWindowWatch::prepare_for_video();
    if (is_set("SDL_VIDEODRIVER")) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) unavailable("SDL cannot start its video");
        return;
    }
    std::string first_error;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        std::string const driver = SDL_GetVideoDriver(i);
        if (driver == "offscreen" || driver == "dummy" || driver == "evdev") continue;
        if (driver == "wayland" && !is_set("WAYLAND_DISPLAY")) continue;  // no compositor to ask
        // Over the environment too: an empty SDL_VIDEODRIVER there would let SDL try every driver itself.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return;
        if (first_error.empty()) first_error = SDL_GetError();
    }
    SDL_SetError("%s", first_error.empty() ? "SDL has no video driver for a display" : first_error.c_str());
    unavailable("no display to open it on");
}

// Without --scale: the largest whole multiple of 320x240 that fills at most three quarters of the desktop's
// usable width and height, so that the window looks as large on a dense screen as on any other (960x720 on
// 1280x1024 and on 1920x1080, 1600x1200 on 2560x1600), and leaves room around it.
int default_scale(SDL_Rect const& usable) {
    return std::max(1, std::min(3 * usable.w / (4 * window_unit_width), 3 * usable.h / (4 * window_unit_height)));
}

// The largest scale up to this one at which the window, with a frame of this width and height around it, fits
// on the desktop's usable part.
int fitting_scale(int scale, SDL_Rect const& usable, int frame_width, int frame_height) {
    while (scale > 1 && (scale * window_unit_width + frame_width > usable.w ||
                         scale * window_unit_height + frame_height > usable.h)) {
        --scale;
    }
    return scale;
}

// The size asked for (or the default), made smaller while it does not fit on the desktop, before the window
// manager has put a frame around it.
int opening_scale(WindowOptions const& options) {
    SDL_Rect usable;
    bool const known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    if (options.scale <= 0) return known ? default_scale(usable) : 3;  // 960x720 where the desktop is not known
    if (!known) return options.scale;
    return fitting_scale(options.scale, usable, 0, 0);
}

// A size asked for that does not fit is said on standard error, once the window's frame is counted.
void say_scale_taken(int asked, int scale) {
    if (asked <= 0 || scale >= asked) return;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    standard_error() << "zhqapp: --scale " << asked << " (" << asked * window_unit_width << "x"
                     << asked * window_unit_height << ") does not fit on the desktop (" << usable.w << "x" << usable.h
                     << ") with the window's frame; opening at --scale " << scale << " (" << scale * window_unit_width
                     << "x" << scale * window_unit_height << ")\n";
}

// Whether the renderer draws on a GPU. SDL counts every OpenGL renderer as accelerated, even when Mesa draws it
// on the CPU.
bool draws_on_gpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED)) return false;
    if (!std::string_view(info.name).starts_with("opengl") || !SDL_GL_GetCurrentContext()) return true;
    using GetString = GLubyte const*(APIENTRY*)(GLenum);
    auto const get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    GLubyte const* name = get_string ? get_string(GL_RENDERER) : nullptr;
    if (!name) return true;
    std::string_view const gl_renderer = reinterpret_cast<char const*>(name);
    for (std::string_view const cpu : {"llvmpipe", "softpipe", "Software Rasterizer"}) {
        if (gl_renderer.find(cpu) != std::string_view::npos) return false;
    }
    return true;
}

// A renderer when it draws on a GPU, in step with the display's refresh where it can be; otherwise our own
// scaling straight into the window's pixels, which on the CPU costs a fraction of what a renderer's steps
// would.
std::unique_ptr<WindowPainter> make_painter(SDL_Window* window) {
    // X shows a window's pixels itself; left to itself SDL would show them through an OpenGL texture, on the
    // CPU when there is no GPU. SDL decides that once, when a window's pixels are first asked for.
    if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (gpu_may_draw(window)) {
        SDL_Renderer* renderer = nullptr;
        for (Uint32 const flags : {Uint32{SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC},
                                   Uint32{SDL_RENDERER_PRESENTVSYNC}, Uint32{0}}) {
            if ((renderer = SDL_CreateRenderer(window, -1, flags))) break;
        }
        if (renderer && draws_on_gpu(renderer)) return std::make_unique<RendererPainter>(renderer);
        if (renderer) SDL_DestroyRenderer(renderer);
    }
    if (SurfacePainter::can_paint(window)) return std::make_unique<SurfacePainter>(window);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) return nullptr;
    return std::make_unique<RendererPainter>(renderer);
}

}  // namespace

WindowScreen::WindowScreen(WindowOptions const& options, char const* title) : m_fullscreen(options.fullscreen) {
    use_utf8_titles();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // main turns SIGINT and SIGTERM into close requests itself
    name_the_desktop_entry();
    start_video();

    int const scale = opening_scale(options);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (m_fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, scale * window_unit_width,
                                scale * window_unit_height, flags);
    if (!m_window) unavailable_after_quit("SDL cannot open it");
    m_painter = make_painter(m_window);
    if (!m_painter) {
        SDL_DestroyWindow(m_window);
        unavailable_after_quit("SDL cannot draw into it");
    }
    // After the painter: a renderer may have made the window again, without the hints given to the first.
    SDL_SetWindowMinimumSize(m_window, window_unit_width, window_unit_height);
    m_system.emplace(m_window);
    if (SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(window_icon_pixels), window_icon_size,
                                               window_icon_size, 32, window_icon_size * 4, SDL_PIXELFORMAT_ARGB8888)) {
        SDL_SetWindowIcon(m_window, icon);
        SDL_FreeSurface(icon);
    }
    say_scale_taken(options.scale, fit_with_frame(scale));
    note_display_refresh();
    if (m_fullscreen) show_pointer(false);
}

// Once shown, the window has the frame its window manager drew around it, which must fit on the desktop too, or
// its edge would lie off the screen.
int WindowScreen::fit_with_frame(int scale) {
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_PumpEvents();  // the window manager's word on the frame, as it came
    SDL_Rect usable;
    if (m_fullscreen || SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0 ||
        SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return scale;
    }
    int const fitting = fitting_scale(scale, usable, left + right, top + bottom);
    if (fitting < scale) {
        SDL_SetWindowSize(m_window, fitting * window_unit_width, fitting * window_unit_height);
        SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    return fitting;
}

WindowScreen::~WindowScreen() {
    if (m_system->display_lost()) {
        // Every call on the dead connection fails, and SDL's teardown would wait for the server's answers: what
        // SDL holds is left to the process's end, which comes next.
        static_cast<void>(m_painter.release());
        return;
    }
    m_painter.reset();
    m_system->before_destruction();
    SDL_DestroyWindow(m_window);
    SDL_Quit();
}

void WindowScreen::forget_textures() { m_painter->forget_textures(); }

void WindowScreen::toggle_fullscreen() {
    m_fullscreen = !m_fullscreen;
    SDL_SetWindowFullscreen(m_window, m_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    show_pointer(!m_fullscreen);
}

void WindowScreen::show_pointer(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

void WindowScreen::set_title(std::string const& title) { SDL_SetWindowTitle(m_window, title.c_str()); }

bool WindowScreen::destroyed() const { return m_system->destroyed(); }

void WindowScreen::take_system_event(SDL_SysWMmsg const& message) { m_system->take_system_event(message); }

bool WindowScreen::seen() const {
    return !m_system->covered() && !m_system->destroyed() &&
           (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

void WindowScreen::note_display_refresh() {
    SDL_DisplayMode mode;
    int const display = SDL_GetWindowDisplayIndex(m_window);
    int const hertz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    m_pacer.set_refresh_period(1'000'000'000 / (hertz > 0 ? hertz : 60));
}

void WindowScreen::show(Machine const& machine, TextBlink blink, bool window_lost, std::string_view notice) {
    render_vga_picture(machine, font_8x16(), blink, m_picture);
    m_palette = rgb_palette(machine.dac);
    m_notice = notice;
    m_window_lost = m_window_lost || window_lost;
    m_waiting = true;
    if (!m_painter->in_step_with_display() || m_pacer.may_present(now_ns())) paint();
}

void WindowScreen::present_due() {
    if (m_waiting && m_pacer.may_present(now_ns())) paint();
}

std::optional<std::chrono::steady_clock::time_point> WindowScreen::next_present() const {
    if (!m_waiting) return std::nullopt;
    using Duration = std::chrono::steady_clock::duration;
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<Duration>(std::chrono::nanoseconds(m_pacer.next_turn_ns())));
}

std::int64_t WindowScreen::now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void WindowScreen::paint() {
    m_painter->paint(m_picture, m_palette, m_window_lost, m_notice);
    m_pacer.presented(now_ns());
    m_waiting = false;
    m_window_lost = false;
}
