/*
 * Plays synthetic enter, leave and mouse-move events to real windows and checks how far the
 * position reported by WaylandCursorApi moves. The helpers send each event synchronously, so its
 * effect is in place before the next one goes out. Every case runs with its own api object and its
 * own pair of windows, and the result is the difference from the position read before the events,
 * so the starting value does not matter.
 */
#include "wayland/wayland_cursor_api.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWindow>
#include <functional>

using namespace glimmerfen;

namespace {

void enter(QWindow& w, QPointF at) {
    QEnterEvent e(at, at, at);
    QCoreApplication::sendEvent(&w, &e);
}

void leave(QWindow& w) {
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(&w, &e);
}

void motion(QWindow& w, QPointF at) {
    QMouseEvent e(QEvent::MouseMove, at, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

QPoint position(WaylandCursorApi& api) {
    POINT p{};
    EXPECT_TRUE(api.GetCursorPos(p));
    return {p.x, p.y};
}

}  // namespace

// The pointer's reported position follows only what the user did over the program's
// windows: the events a compositor sends are played to real windows, in order.
TEST(WaylandCursorApi, OnlyAStepWithinOneUnchangedWindowMovesThePointer) {
    const struct Case {
        const char* what;
        std::function<void(QWindow&, QWindow&)> events;
        QPoint moved;
    } cases[] = {
        {"a step after entering",
         [](QWindow& a, QWindow&) {
             // The step is 13 - 10 = 3 across and 6 - 10 = -4 down.
             enter(a, {10, 10}), motion(a, {13, 6});
         },
         {3, -4}},
        {"steps add up",
         [](QWindow& a, QWindow&) {
             enter(a, {10, 10}), motion(a, {11, 10}), motion(a, {12, 12});
         },
         {2, 2}},
        {"entering is no motion",
         [](QWindow& a, QWindow&) {
             enter(a, {10, 10}), enter(a, {90, 50});
         },
         {0, 0}},
        {"into another window is no motion",
         [](QWindow& a, QWindow& b) {
             enter(a, {10, 10}), leave(a), enter(b, {90, 50}), motion(b, {90, 50});
         },
         {0, 0}},
        {"a motion reported in a window never entered starts afresh",
         [](QWindow& a, QWindow& b) {
             // The first motion in b only sets a starting point at (90, 50); the next one, to (91,
             // 50), gives (1, 0).
             enter(a, {10, 10}), motion(b, {90, 50}), motion(b, {91, 50});
         },
         {1, 0}},
        {"a window resized under a resting pointer",
         [](QWindow& a, QWindow&) {
             // After the resize the jump from (10, 10) to (10, 35) counts for nothing; only the
             // step from 10 to 11 does.
             enter(a, {10, 10}), a.setGeometry(0, 0, 640, 480), motion(a, {10, 35}), motion(a, {11, 35});
         },
         {1, 0}},
        {"a window made full screen under a resting pointer",
         [](QWindow& a, QWindow&) {
             enter(a, {10, 10}), a.setWindowStates(Qt::WindowFullScreen), motion(a, {40, 60});
         },
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaylandCursorApi api;
        QWindow a, b;
        for (QWindow* w : {&a, &b}) w->setGeometry(0, 0, 200, 100);
        const QPoint before = position(api);
        c.events(a, b);
        EXPECT_EQ(position(api) - before, c.moved);
    }
}
