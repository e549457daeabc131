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

}  // namespace
