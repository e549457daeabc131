#pragma once
// Test harness for the program in a real window: an X server of the test's own (Xvfb on a free display), the
// program started by support/program_process, and looks at the window through the X tools (xdotool,
// ImageMagick's import).

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/program_process.h"

// Whether Xvfb, xdotool and import are installed; if not, says which is missing.
std::optional<std::string> missing_x_tool();

enum class WindowManager { none, openbox };

// A child process of the test and what became of it; reaped once it has ended.
class ChildProcess {
public:
    ChildProcess() = default;
    explicit ChildProcess(pid_t pid) : m_pid(pid) {}

    bool started() const { return m_pid > 0; }
    bool running();
    // "running", "ended with exit code N" or "ended by signal N (NAME)", for a test's failure message.
    std::string state();
    // Sends the signal if it still runs and waits for it to end.
    void stop(int signal);

private:
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = 0;  // once ended
};

// A running Xvfb on a display number it picked, its screen `screen` pixels (such as "1280x1024"), with a window
// manager if asked for; DISPLAY points to it while the session lives. What the server and the window manager write goes to files in log_directory.
class XSession {
public:
    // Throws std::runtime_error, saying what it saw, when Xvfb or the window manager does not start.
    XSession(WindowManager window_manager, std::filesystem::path log_directory,
             std::string const& screen = "1280x1024");
    ~XSession();
    XSession(XSession const&) = delete;
    XSession& operator=(XSession const&) = delete;

    // For a failing test: whether the server and the window manager still run, what they wrote, and the
    // windows on the display.
    std::string report();

    void kill_server();  // as a crash ends it: every client's connection cut at once

private:
    void stop();

    std::filesystem::path m_log_directory;
    std::string m_display;
    ChildProcess m_server;
    ChildProcess m_window_manager;
};

// The program started in its directory, in this process's environment, with its standard output and error in
// the files out and err there. X's libraries, unloaded when SDL shuts down, leave blocks behind that a
// sanitizer build's leak checker cannot name, so it does not look for leaks; the program's own code is
// leak-checked by the headless tests. A read past a buffer inside SDL's own code is SDL's, and let pass
// (sdl.asan-suppressions).
ProgramStart program_in_window(std::vector<std::string> const& arguments, std::filesystem::path const& directory);

// For a failing test: whether the program still runs or how it ended, and its standard error.
std::string program_report(SpawnedProgram& program);

struct Screenshot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, row-major

    struct Colour {
        int red, green, blue;
    };
    Colour at(int x, int y) const {
        std::uint8_t const* p = &rgb[3 * (static_cast<std::size_t>(y) * width + x)];
        return {p[0], p[1], p[2]};
    }
};

// Whether a shell command succeeded.
bool shell_succeeds(std::string const& command);

// What a shell command wrote on its standard output; nothing when it failed.
std::optional<std::string> shell_output(std::string const& command);

// How often the tests look again at the display or the window: each look is a round trip to the X server.
constexpr std::chrono::milliseconds x_poll_interval{50};

// The program's window once it is mapped, by its class; nothing if it does not appear in time.
std::optional<std::string> find_window(std::chrono::seconds timeout);

// The window's title as the window manager reads it (_NET_WM_NAME, UTF-8).
std::string window_title(std::string const& window);

// The window's icon as the window manager reads it (_NET_WM_ICON): width, height, then 0xAARRGGBB pixels.
std::vector<unsigned long> window_icon(std::string const& window);

struct WindowSize {
    int width = 0, height = 0;
    bool operator==(WindowSize const&) const = default;
};
inline void PrintTo(WindowSize const& size, std::ostream* out) { *out << size.width << "x" << size.height; }
WindowSize window_size(std::string const& window);

// Where the window's frame lies on the screen, its edges included (right and bottom just past it), as the window
// manager says it drew it (_NET_FRAME_EXTENTS); nothing without a window manager.
struct ScreenArea {
    int left = 0, top = 0, right = 0, bottom = 0;
};
std::optional<ScreenArea> frame_on_screen(std::string const& window);

// Whether the mouse pointer shows nothing where it stands (as over a window that hid it), as X draws it now.
bool pointer_invisible();

// The window's contents as they are now (empty when the capture fails).
Screenshot capture_window(std::string const& window);

// Captures the window until the test holds; the last capture, or nothing if it never held in time.
std::optional<Screenshot> wait_for_screen(std::string const& window, std::function<bool(Screenshot const&)> test,
                                          std::chrono::seconds timeout);

// Asks the window to close, as a window manager's close button does.
void close_window(std::string const& window);
