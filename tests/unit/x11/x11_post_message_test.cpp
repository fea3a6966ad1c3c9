// PostMessageA queues a close for the program's own windows only.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>

#include "x11/x11_window_api.h"
#include "x11/x_connection.h"

using namespace glimmerfen;

namespace {

struct ClosingWidget : QWidget {
    int closes = 0;
    void closeEvent(QCloseEvent* e) override {
        ++closes;
        e->accept();
    }
};

}  // namespace

TEST(X11WindowApi, PostMessageQueuesACloseForAnOwnWindow) {
    XConnection x;
    X11WindowApi api(x);
    ClosingWidget own;
    // winId() makes Qt create the native window, so there is an id to post to although the widget
    // is never shown.
    const HWND id = static_cast<HWND>(own.winId());

    EXPECT_EQ(api.PostMessageA(id, WM_CLOSE, 0, 0), 1);
    // The close waits in the event queue until processEvents() delivers it.
    EXPECT_EQ(own.closes, 0) << "posted, not sent";
    QCoreApplication::processEvents();
    EXPECT_EQ(own.closes, 1);

    EXPECT_EQ(api.PostMessageA(0, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(api.PostMessageA(id + 1000, WM_CLOSE, 0, 0), 0) << "no window of the program";
    EXPECT_EQ(api.PostMessageA(id, 0x12 /* WM_QUIT */, 0, 0), 0);
    QCoreApplication::processEvents();
    // Still 1 after another round of events: none of the three refused calls left a close in the
    // queue.
    EXPECT_EQ(own.closes, 1);
}
