// The X error handler the window installs before SDL's video starts: it ignores the BadWindow that answers a
// message to a window already closed, and leaves every other error to the handler before it.

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "platform/window/x_errors.h"

namespace {

int g_errors_passed_on = 0;

int count_error(Display*, XErrorEvent*) {
    ++g_errors_passed_on;
    return 0;
}

struct ErrorCase {
    char const* name;
    unsigned char error_code;
    unsigned char request_code;
    bool passed_on;
};

TEST(XErrors, OnlyAMessageToAClosedWindowIsIgnored) {
    XSetErrorHandler(count_error);
    ignore_messages_to_closed_windows();
    XErrorHandler const installed = XSetErrorHandler(count_error);
    ASSERT_NE(installed, count_error);
    for (ErrorCase const& c : {ErrorCase{"a message to a closed window", BadWindow, X_SendEvent, false},
                               ErrorCase{"another request on a closed window", BadWindow, X_ConfigureWindow, true},
                               ErrorCase{"a message the server refused", BadValue, X_SendEvent, true}}) {
        SCOPED_TRACE(c.name);
        g_errors_passed_on = 0;
        XErrorEvent error{};
        error.error_code = c.error_code;
        error.request_code = c.request_code;
        installed(nullptr, &error);
        EXPECT_EQ(g_errors_passed_on, c.passed_on ? 1 : 0);
    }
    XSetErrorHandler(nullptr);
}

// Once another client destroyed the watched window, the errors that SDL's requests on it get end nothing: the
// first names the window; those after it may name its graphics context or anything else of it.
TEST(XErrors, AWatchedWindowDestroyedByAnotherClientEndsNothing) {
    XSetErrorHandler(count_error);
    ignore_messages_to_closed_windows();
    XErrorHandler const installed = XSetErrorHandler(count_error);
    constexpr XID window = 0x200002, other = 0x400001, its_context = 0x200005;
    expect_errors_about(window);
    struct Case {
        char const* name;
        unsigned char error_code;
        XID resource;
        bool passed_on, destroyed_after;
    };
    for (Case const& c : {Case{"another window's", BadWindow, other, true, false},
                          Case{"the window's, not for being gone", BadValue, window, true, false},
                          Case{"the window gone, to an XInput request", BadWindow, window, false, true},
                          Case{"its graphics context then", BadGC, its_context, false, true},
                          Case{"its drawing then", BadDrawable, window, false, true}}) {
        SCOPED_TRACE(c.name);
        g_errors_passed_on = 0;
        XErrorEvent error{};
        error.error_code = c.error_code;
        error.request_code = 131;
        error.resourceid = c.resource;
        installed(nullptr, &error);
        EXPECT_EQ(g_errors_passed_on, c.passed_on ? 1 : 0);
        EXPECT_EQ(window_gone(), c.destroyed_after);
    }
    XSetErrorHandler(nullptr);
}

}  // namespace
