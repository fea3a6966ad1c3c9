/*
 * Carries out cursor and window-placement calls by two routes. SetWindowPos first looks for the
 * window among the toolkit's own and changes it there; any other id goes to Xlib over the
 * program's connection. The pointer is read from the server at each call, while the caret is a
 * fixed answer.
 */
#include "x11_cursor_api.h"

#include <QGuiApplication>
#include <QWindow>

#include "x_connection.h"

// Xlib's macros (Bool, Status, ...) clash with the toolkit's headers: it comes last.
#include <X11/Xlib.h>

namespace glimmerfen {
namespace {

// The handle test comes first because winId() would create a native window for one that has none
// yet.
QWindow* own_window(HWND id) {
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && static_cast<HWND>(w->winId()) == id) return w;
    return nullptr;
}

}  // namespace

std::int32_t X11CursorApi::ShowCursor(bool show) { return blank_.step(show); }

bool X11CursorApi::GetCursorPos(POINT& point) {
    Display* d = x_.display();
    if (!d) return false;
    Window root_return, child;
    int root_x, root_y, win_x, win_y;
    unsigned int mask;
    // False only when the pointer is on another screen; root_x/root_y are still valid then.
    XQueryPointer(d, DefaultRootWindow(d), &root_return, &child, &root_x, &root_y, &win_x, &win_y, &mask);
    point.x = root_x;
    point.y = root_y;
    return true;
}

bool X11CursorApi::GetCaretPos(POINT& point) {
    point.x = 0;
    point.y = 0;
    return true;
}

bool X11CursorApi::SetWindowPos(HWND window, HWND insert_after, std::int32_t x, std::int32_t y, std::int32_t cx,
                                std::int32_t cy, std::uint32_t flags) {
    if (QWindow* w = own_window(window)) {
        // Place and size are set before the window is shown, so that it does not appear at its old
        // place first.
        if (!(flags & SWP_NOMOVE)) w->setPosition(x, y);
        if (!(flags & SWP_NOSIZE)) w->resize(cx, cy);
        if (flags & SWP_SHOWWINDOW) w->setVisible(true);
        if (insert_after == HWND_TOPMOST) {
            // Changing the flags of a shown window only updates its _NET_WM_STATE.
            if (!(w->flags() & Qt::WindowStaysOnTopHint)) w->setFlags(w->flags() | Qt::WindowStaysOnTopHint);
            w->raise();
        } else if (insert_after == HWND_TOP) {
            w->raise();
        }
        return true;
    }
    Display* d = x_.display();
    if (!d || window == 0) return false;
    if (!(flags & SWP_NOMOVE)) XMoveWindow(d, window, x, y);
    // X refuses a width or height of 0, and a negative one would turn into a huge unsigned number,
    // so such a size is left out while the move still happens.
    if (!(flags & SWP_NOSIZE) && cx > 0 && cy > 0)
        XResizeWindow(d, window, static_cast<unsigned>(cx), static_cast<unsigned>(cy));
    if (flags & SWP_SHOWWINDOW) XMapWindow(d, window);
    // Topmost and top come to the same here: one raise, with no lasting state set on the window.
    if (insert_after == HWND_TOPMOST || insert_after == HWND_TOP) XRaiseWindow(d, window);
    // No reply is awaited, so the requests could otherwise stay in Xlib's buffer. True means they
    // were sent, not that the window has changed.
    XFlush(d);
    return true;
}

}  // namespace glimmerfen
