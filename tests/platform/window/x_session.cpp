/*
 * Starts a private Xvfb display for a test, with openbox on request, and looks at the program's
 * window on it. The session learns its display number through a pipe and puts it in DISPLAY; the
 * Xlib helpers open their connections from that variable and the shell tools inherit it, so a
 * session must be up before they are called. Window ids pass between the helpers as the decimal
 * text that find_window returns. The session's constructor throws when something does not start,
 * while the helpers answer a display they cannot open with an empty or false result.
 */
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "support/files.h"

namespace {

// Meant for a forked child before its exec: the program started next inherits the descriptor, now
// pointing at the file. If the file cannot be opened, the descriptor stays as it was.
void send_output_to(char const* path, int descriptor) {
    int const file = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file >= 0) {
        dup2(file, descriptor);
        close(file);
    }
}

// The pointers lead into the strings of words, which must outlive the result and stay unchanged.
// The null at the end is how execvp finds the end of the list.
std::vector<char*> argv_of(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

// Skips blanks and '#' comments between the fields of a PPM header.
void skip_ppm_space(std::string const& data, std::size_t& at) {
    // The cast matters: isspace is undefined for a negative char, which a byte above 127 can be.
    while (at < data.size() && (std::isspace(static_cast<unsigned char>(data[at])) || data[at] == '#')) {
        // Stops on the newline that ends the comment; the outer loop then skips it as a blank.
        if (data[at] == '#') {
            while (at < data.size() && data[at] != '\n') ++at;
        } else {
            ++at;
        }
    }
}

// Leaves at on the first character after the digits: from at = 2 in "P6\n640 480\n255\n" it
// returns 640 and leaves at = 6. Without a digit it returns 0, so a header cut short fails the
// check of the largest value in capture_window.
int ppm_number(std::string const& data, std::size_t& at) {
    skip_ppm_space(data, at);
    int value = 0;
    while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at]))) {
        value = 10 * value + (data[at++] - '0');
    }
    return value;
}

}  // namespace

std::optional<std::string> missing_x_tool() {
    for (char const* tool : {"Xvfb", "xdotool", "import"}) {
        if (!shell_succeeds(std::string("command -v ") + tool + " >/dev/null 2>&1")) return tool;
    }
    return std::nullopt;
}

namespace {

// Whether a window manager has said it runs, as EWMH window managers do on the root window.
bool window_manager_running() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Atom const check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    // XGetWindowProperty also returns Success for a property that does not exist, with no items,
    // so the count has to be checked too.
    bool const found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &items, &left, &data) == Success &&
                       items == 1;
    if (data) XFree(data);
    XCloseDisplay(display);
    return found;
}

// Whether the window manager shows a window mapped now. openbox says it runs (above) before it has finished
// starting, and a window mapped in between is never shown: it takes longer where fontconfig's cache lacks a
// font folder, as on a machine where fonts were installed without it being brought up to date.
bool window_manager_shows_windows(std::chrono::milliseconds timeout) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Window const window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 16, 16, 0, 0, 0);
    // Selected before the window is mapped, or the MapNotify waited for below could be missed.
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    XFlush(display);
    bool const shown = wait_until(
        [display] {
            XEvent event;
            // XPending does not block, so control gets back to wait_until and its timeout;
            // XNextEvent on an empty queue would wait for as long as no event came.
            while (XPending(display)) {
                XNextEvent(display, &event);
                if (event.type == MapNotify) return true;
            }
            return false;
        },
        timeout, x_poll_interval);
    // The constructor calls this again after a failure, and each try maps a new window, since one
    // that openbox missed while starting stays unseen.
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return shown;
}

}  // namespace

// With WNOHANG, waitpid returns 0 while the child runs. Once the child has ended, the same call
// reaps it and fills m_status; m_ended then keeps the pid from being waited for again, as the
// system may give that number to another process.
bool ChildProcess::running() {
    if (m_ended || m_pid <= 0) return false;
    if (waitpid(m_pid, &m_status, WNOHANG) == 0) return true;
    m_ended = true;
    return false;
}

std::string ChildProcess::state() {
    if (m_pid <= 0) return "not started";
    // Asked before m_status is read, because running() is what fills it in for a child that ended
    // by itself.
    if (running()) return "running";
    return how_it_ended(m_status);
}

// Going through running() first means that no signal is sent to a pid already reaped. The waitpid
// after the signal blocks until the child ends, so the signal must be one that ends it.
void ChildProcess::stop(int signal) {
    if (!running()) return;
    kill(m_pid, signal);
    waitpid(m_pid, &m_status, 0);
    m_ended = true;
}

namespace {

// Text for a failure message, indented under its heading.
std::string indented(std::string const& text) {
    if (text.empty()) return "  (nothing)\n";
    std::string lines;
    for (std::size_t at = 0; at < text.size();) {
        // A last line without a newline makes find return npos, which min turns into the text's
        // size: "a\nb" becomes two indented lines, and "a\n" just one.
        std::size_t const end = std::min(text.find('\n', at), text.size());
        lines += "  " + text.substr(at, end - at) + "\n";
        at = end + 1;
    }
    return lines;
}

// A file's text for a failure message, indented under its heading.
std::string indented_output(std::filesystem::path const& path) { return indented(read_file(path)); }

}  // namespace

// Starts the server, waits for its display number, sets DISPLAY, and only then starts openbox,
// which needs that variable. The destructor does not run for a constructor that throws, so the
// failure paths below stop the children themselves before throwing.
XSession::XSession(WindowManager window_manager, std::filesystem::path log_directory, std::string const& screen)
    : m_log_directory(std::move(log_directory)) {
    std::string const server_log = (m_log_directory / "Xvfb.log").string();
    std::string const window_manager_log = (m_log_directory / "openbox.log").string();
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) throw std::runtime_error("no pipe for Xvfb");
    pid_t const server = fork();
    if (server == 0) {
        close(pipe_ends[0]);
        send_output_to("/dev/null", STDOUT_FILENO);
        send_output_to(server_log.c_str(), STDERR_FILENO);
        // The pipe's write end stays open across the exec, and its descriptor number is passed as
        // an argument. The screen "1280x1024" becomes "1280x1024x24", 24 bits of colour depth.
        // Without -noreset the server would reset itself whenever its last client left, and the
        // helpers here connect and leave again and again.
        std::vector<std::string> words = {"Xvfb",      "-displayfd", std::to_string(pipe_ends[1]),
                                          "-screen",   "0",          screen + "x24",
                                          "-nolisten", "tcp",        "-noreset"};
        execvp("Xvfb", argv_of(words).data());
        // Reached only if the exec failed. _exit leaves the test's exit handlers and buffered
        // output, copied by the fork, alone; 127 is the shell's code for a command not found.
        _exit(127);
    }
    m_server = ChildProcess(server);
    // The parent's copy of the write end has to go, or a server that died early would not show as
    // end of file and the read below would wait out its timeout.
    close(pipe_ends[1]);
    // Xvfb writes the number of the free display it took once it accepts clients.
    std::string number;
    // The 20 seconds apply to each wait for a character, not to the whole number. The loop ends on
    // the newline, on end of file or on a timeout; with no digit read by then, the start counts as
    // failed.
    pollfd wait_for = {pipe_ends[0], POLLIN, 0};
    char c = 0;
    while (poll(&wait_for, 1, 20'000) > 0 && read(pipe_ends[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipe_ends[0]);
    if (number.empty()) {
        // Stopped first, so that state() in the message tells how the server ended and no child is
        // left behind.
        m_server.stop(SIGKILL);
        throw std::runtime_error("Xvfb did not start (" + m_server.state() + "); it said:\n" +
                                 indented_output(server_log));
    }
    m_display = ":" + number;
    // Set in the test's own process, so that openbox, the shell tools and XOpenDisplay(nullptr)
    // all find this server.
    setenv("DISPLAY", m_display.c_str(), 1);
    if (window_manager == WindowManager::none) return;
    pid_t const manager = fork();
    if (manager == 0) {
        send_output_to(window_manager_log.c_str(), STDOUT_FILENO);
        send_output_to(window_manager_log.c_str(), STDERR_FILENO);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    m_window_manager = ChildProcess(manager);
    // A window of its own, mapped again until openbox shows one, tells when it has started.
    if (!wait_until(window_manager_running, std::chrono::seconds(20), x_poll_interval) ||
        !wait_until([] { return window_manager_shows_windows(std::chrono::milliseconds(500)); },
                    std::chrono::seconds(20), x_poll_interval)) {
        // Taken before stop(), after which the server would be gone and its windows could no
        // longer be listed.
        std::string const seen = report();
        stop();
        throw std::runtime_error("openbox did not start\n" + seen);
    }
}

XSession::~XSession() { stop(); }

// The window manager goes first, while its server still runs. A server ended by kill_server()
// still counts as started, so DISPLAY is unset in that case too.
void XSession::stop() {
    m_window_manager.stop(SIGTERM);
    if (!m_server.started()) return;
    m_server.stop(SIGTERM);
    unsetenv("DISPLAY");
}

void XSession::kill_server() { m_server.stop(SIGKILL); }

std::string XSession::report() {
    std::string text = "the X server (Xvfb on " + m_display + "): " + m_server.state() + "; it said:\n" +
                       indented_output(m_log_directory / "Xvfb.log");
    if (m_window_manager.started()) {
        text += "the window manager (openbox): " + m_window_manager.state() + "; it said:\n" +
                indented_output(m_log_directory / "openbox.log");
    }
    if (m_server.running()) {
        // xwininfo needs a live server, hence the check above. Its error output is merged in, and
        // the pipeline's status is that of head, so a complaint from xwininfo still reaches the
        // report.
        if (auto const windows = shell_output("xwininfo -root -tree 2>&1 | head -n 40")) {
            text += "the windows on the display:\n" + *windows;
        }
    }
    return text;
}

ProgramStart program_in_window(std::vector<std::string> const& arguments, std::filesystem::path const& directory) {
    ProgramStart start{ZHQAPP_BINARY, arguments, directory, directory};
    start.environment = {std::string("ASAN_OPTIONS=detect_leaks=0:suppressions=") + ZHQ_SDL_ASAN_SUPPRESSIONS};
    return start;
}

std::string program_report(SpawnedProgram& program) {
    std::string const error = program.standard_error();
    return "the program: " + program.state() + "; its standard error:\n" + indented(error);
}

// Reads to the end of the output before pclose waits for the shell. Output is dropped when the
// command exits with a code other than 0 or is ended by a signal.
std::optional<std::string> shell_output(std::string const& command) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string text;
    char buffer[65536];
    // Appending by length keeps zero bytes, which the pixels that capture_window reads this way
    // may contain.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    int const status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

bool shell_succeeds(std::string const& command) { return shell_output(command).has_value(); }

std::optional<std::string> find_window(std::chrono::seconds timeout) {
    // With --sync, xdotool waits until a window matches, and timeout ends it with a failing code
    // if none does. The anchors in the pattern keep out classes that merely contain the name.
    std::string const command = "timeout " + std::to_string(timeout.count()) +
                                " xdotool search --sync --onlyvisible --classname '^zhqapp$' 2>/dev/null";
    std::optional<std::string> const found = shell_output(command);
    if (!found) return std::nullopt;
    // Several windows may match, one id a line; the first is taken.
    std::string const first = found->substr(0, found->find('\n'));
    if (first.empty()) return std::nullopt;
    return first;
}

std::string window_title(std::string const& window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    Atom const name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom const utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so up to 4096 bytes of title are read. A property of another
    // type than UTF8_STRING gives no items and so an empty title.
    if (XGetWindowProperty(display, std::stoul(window), name, 0, 1024, False, utf8, &type, &format, &items, &left,
                           &data) == Success &&
        data && format == 8) {
        title.assign(reinterpret_cast<char const*>(data), items);
    }
    if (data) XFree(data);
    XCloseDisplay(display);
    return title;
}

std::vector<unsigned long> window_icon(std::string const& window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> icon;
    // Room for 1048576 values; a 64x64 icon needs 4098, two of them for its size.
    if (XGetWindowProperty(display, std::stoul(window), XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20, False,
                           XA_CARDINAL, &type, &format, &items, &left, &data) == Success &&
        data && format == 32) {
        auto const* values = reinterpret_cast<unsigned long const*>(data);  // Xlib keeps 32-bit items in longs
        icon.assign(values, values + items);
    }
    if (data) XFree(data);
    XCloseDisplay(display);
    return icon;
}

WindowSize window_size(std::string const& window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    XWindowAttributes attributes{};
    WindowSize size;
    if (XGetWindowAttributes(display, std::stoul(window), &attributes)) size = {attributes.width, attributes.height};
    XCloseDisplay(display);
    return size;
}

std::optional<ScreenArea> frame_on_screen(std::string const& window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    Window const id = std::stoul(window);
    std::optional<ScreenArea> area;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    XWindowAttributes attributes{};
    Window child = None;
    int x = 0, y = 0;
    // The position is translated to the root window because a window manager may put the window
    // inside a frame of its own, and the attributes give the position relative to that parent.
    if (XGetWindowProperty(display, id, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL,
                           &type, &format, &items, &left, &data) == Success &&
        data && format == 32 && items == 4 && XGetWindowAttributes(display, id, &attributes) &&
        XTranslateCoordinates(display, id, DefaultRootWindow(display), 0, 0, &x, &y, &child)) {
        auto const* extents = reinterpret_cast<unsigned long const*>(data);  // left, right, top, bottom
        // With the contents at 101,121, a size of 800x600 and extents 1, 1, 20, 5, the area runs
        // from 100,101 to 902,726.
        area = ScreenArea{x - static_cast<int>(extents[0]), y - static_cast<int>(extents[2]),
                          x + attributes.width + static_cast<int>(extents[1]),
                          y + attributes.height + static_cast<int>(extents[3])};
    }
    if (data) XFree(data);
    XCloseDisplay(display);
    return area;
}

bool pointer_invisible() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    bool invisible = false;
    if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
        invisible = true;
        // The top byte of a pixel is its alpha, so a single pixel that is not fully transparent
        // makes the pointer count as visible.
        for (int i = 0; i < image->width * image->height; ++i) {
            if ((image->pixels[i] >> 24) & 0xFF) invisible = false;  // some opaque pixel: a pointer to see
        }
        XFree(image);
    }
    XCloseDisplay(display);
    return invisible;
}

// Parses the binary PPM that import writes. Each early return hands back the untouched shot, whose
// width of 0 is what wait_for_screen takes for a failed capture.
Screenshot capture_window(std::string const& window) {
    Screenshot shot;
    std::optional<std::string> const captured =
        shell_output("import -window " + window + " -depth 8 ppm:- 2>/dev/null");
    if (!captured) return shot;
    std::string const& data = *captured;
    if (data.size() < 2 || data[0] != 'P' || data[1] != '6') return shot;
    std::size_t at = 2;
    int const width = ppm_number(data, at);
    int const height = ppm_number(data, at);
    int const largest = ppm_number(data, at);
    ++at;  // the one blank before the pixels
    // Widened before multiplying, so the product is not computed in int: 640x480 gives 921600
    // bytes.
    std::size_t const bytes = 3 * static_cast<std::size_t>(width) * height;
    // A largest value of 255 means one byte a channel, the layout that Screenshot::at() relies on.
    if (largest != 255 || data.size() < at + bytes) return shot;
    shot.width = width;
    shot.height = height;
    shot.rgb.assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                    data.begin() + static_cast<std::ptrdiff_t>(at + bytes));
    return shot;
}

// The deadline is checked before each capture, so one begun just in time may finish after it, and
// a timeout of zero captures nothing.
std::optional<Screenshot> wait_for_screen(std::string const& window, std::function<bool(Screenshot const&)> test,
                                          std::chrono::seconds timeout) {
    auto const deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        Screenshot shot = capture_window(window);
        // The width check keeps an empty capture from the test, which may read pixels that are not
        // there.
        if (shot.width > 0 && test(shot)) return shot;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
}

// Sends the WM_DELETE_WINDOW message of the WM_PROTOCOLS convention. This only asks: the window
// stays until the program acts on it, so a caller has to wait for the effect.
void close_window(std::string const& window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    Window const target = std::stoul(window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}
