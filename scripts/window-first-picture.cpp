// For scripts/window-cost.sh: waits on an X display for the program's window (WM_CLASS "zhqapp") and prints
// how long after the launch it was mapped, and when it first showed a pixel that is not black.
// Usage: window-first-picture LAUNCH_NS   (CLOCK_REALTIME nanoseconds, as date +%s%N gives)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace {

long long now_ns() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

bool is_program(Display* display, Window window) {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint)) return false;
    bool const found = hint.res_name && std::strcmp(hint.res_name, "zhqapp") == 0;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return found;
}

// The program's mapped window among the root's children and their children (a window manager's frames).
Window mapped_program(Display* display, Window parent, int depth) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        if (is_program(display, children[i]))
            found = children[i];
        else if (depth > 0)
            found = mapped_program(display, children[i], depth - 1);
    }
    if (children) XFree(children);
    return found;
}

bool shows_something(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return false;
    bool lit = false;
    for (int y = 0; y < image->height && !lit; y += 2) {
        for (int x = 0; x < image->width && !lit; x += 2) lit = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
    }
    XDestroyImage(image);
    return lit;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    long long const launch = std::atoll(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // a window may go while it is looked at
    auto const waited_out = [&] { return now_ns() - launch > 30'000'000'000LL; };
    Window window = 0;
    while (!(window = mapped_program(display, DefaultRootWindow(display), 2))) {
        if (waited_out()) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("window mapped: %lld ms\n", (now_ns() - launch) / 1'000'000);
    while (!shows_something(display, window)) {
        if (waited_out()) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("first picture that is not black: %lld ms\n", (now_ns() - launch) / 1'000'000);
    XCloseDisplay(display);
}
