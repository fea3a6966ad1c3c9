// The window calls on a real X server, on windows of another client (the test's own
// connection stands in for the host).
#include <gtest/gtest.h>

#include <cstdlib>

#include "x11/x11_window_api.h"
#include "x11/x_connection.h"
#include "x_harness.h"

using namespace glimmerfen;
using namespace glimmerfen::test;

namespace {

// Two X clients take part in each test: `x.connection()` creates and inspects the windows, while
// `api` works through `connection`. The server sets no order between requests of different
// clients, so what one side does must have reached the server before the other asks about it.
class WindowApiE2E : public ::testing::Test {
protected:
    WindowApiE2E() : connect_to_(x), api(connection) {}

    // The api's connection opens $DISPLAY: point it at this test's server first.
    struct DisplayVariable {
        explicit DisplayVariable(const Xvfb& x) { setenv("DISPLAY", x.display_name().c_str(), 1); }
    };

    // The position is relative to `parent`, and `w` and `h` leave out the border. Xlib buffers
    // requests, so without the XSync the api could ask about an id the server has not created yet.
    Window make_window(Window parent, int x_, int y_, int w, int h, int border) {
        Window win = XCreateSimpleWindow(x.connection(), parent, x_, y_, w, h, border, 0, 0);
        XSync(x.connection(), False);
        return win;
    }
    // The id was valid once; the second sync makes sure the window is destroyed before the caller
    // uses it.
    Window gone_window() {
        Window win = make_window(x.root(), 0, 0, 10, 10, 0);
        XDestroyWindow(x.connection(), win);
        XSync(x.connection(), False);
        return win;
    }
    // Gives 0 when the query fails, since `parent` is then left at its initial value. Xlib
    // allocates the child list, so it is freed here.
    Window parent_of(Window w) {
        Window root, parent = 0, *children = nullptr;
        unsigned int n;
        if (XQueryTree(x.connection(), w, &root, &parent, &children, &n) && children) XFree(children);
        return parent;
    }

    // Members are built in this order, and it matters: the server must run before its name goes
    // into DISPLAY, and DISPLAY must be set before `connection` opens.
    Xvfb x;
    DisplayVariable connect_to_;
    XConnection connection;
    X11WindowApi api;
};

}  // namespace

TEST_F(WindowApiE2E, WindowRectIsTheWholeWindowInScreenCoordinates) {
    ASSERT_TRUE(connection.connected());
    const Window outer = make_window(x.root(), 10, 20, 300, 200, 0);
    const Window pane = make_window(outer, 30, 40, 100, 50, 3);
    RECT r;
    // An X position is the outer corner of the border, so left is 10 + 30 = 40 and top is 20 + 40
    // = 60, without adding the border's 3.
    ASSERT_EQ(api.GetWindowRect(pane, &r), 1);
    // The border belongs to the window: 3 pixels on every side of the 100 x 50 inside.
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 60);
    EXPECT_EQ(r.right, 40 + 106);
    EXPECT_EQ(r.bottom, 60 + 56);
}

TEST_F(WindowApiE2E, AHandleThatNamesNoWindowFailsQuietly) {
    ASSERT_TRUE(connection.connected());
    for (HWND missing : {HWND{0}, HWND{gone_window()}, HWND{0xFFFFFFFBu}}) {
        RECT r{1, 2, 3, 4};
        EXPECT_EQ(api.GetWindowRect(missing, &r), 0) << missing;
        EXPECT_EQ(r.left, 1);
        EXPECT_EQ(r.bottom, 4) << "the rectangle is left as it was";
        EXPECT_EQ(api.GetWindowLongA(missing, GWL_STYLE), 0);
        EXPECT_EQ(api.SetWindowLongA(missing, GWL_STYLE, WS_CHILD), 0);
        EXPECT_EQ(api.GetWindowLongA(missing, GWL_STYLE), 0) << "nothing kept for it";
        EXPECT_EQ(api.SetParent(missing, x.root()), 0u);
    }
    // Every error above was caught: the connection still answers.
    RECT r;
    EXPECT_EQ(api.GetWindowRect(x.root(), &r), 1);
}

TEST_F(WindowApiE2E, TheStyleWordReadsBackAsWritten) {
    ASSERT_TRUE(connection.connected());
    const Window top = make_window(x.root(), 0, 0, 50, 50, 0);
    const Window inner = make_window(top, 0, 0, 10, 10, 0);
    XMapWindow(x.connection(), top);
    XSync(x.connection(), False);
    EXPECT_EQ(api.GetWindowLongA(top, GWL_STYLE), WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(api.GetWindowLongA(inner, GWL_STYLE), WS_CHILD) << "a child, not mapped";

    const LONG before = api.GetWindowLongA(top, GWL_STYLE);
    // `top` still sits directly under the root, so reading WS_CHILD back shows the written word is
    // kept and not worked out again from the window's parent.
    EXPECT_EQ(api.SetWindowLongA(top, GWL_STYLE, before | WS_CHILD), before);
    EXPECT_EQ(api.GetWindowLongA(top, GWL_STYLE), before | WS_CHILD);
    EXPECT_EQ(api.GetWindowLongA(top, -20 /* GWL_EXSTYLE */), 0);
}

TEST_F(WindowApiE2E, SetParentMovesAWindowIntoAnotherAndReportsTheOldParent) {
    ASSERT_TRUE(connection.connected());
    const Window host = make_window(x.root(), 0, 0, 200, 200, 0);
    const Window child = make_window(x.root(), 50, 50, 20, 20, 0);
    EXPECT_EQ(api.SetParent(child, host), x.root());
    // The parent is read over the test's own connection, so the move must have reached the server
    // by the time SetParent returns.
    EXPECT_EQ(parent_of(child), host);
    EXPECT_EQ(api.SetParent(child, gone_window()), 0u) << "no such parent";
    EXPECT_EQ(parent_of(child), host) << "and the window stays where it was";
}
