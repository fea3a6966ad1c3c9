#include "x11_window_api.h"

// clang-format off
// The toolkit first: Xlib defines macros (Bool, Status) its headers refuse.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>
#include <X11/Xlib.h>
// clang-format on

#include "x_connection.h"

namespace glimmerfen {
namespace {

// A top-level window of the program itself, as the toolkit knows it; null for windows of
// other programs and for the program's inner controls.
QWidget* own_window(HWND window) {
    if (window == 0 || !QCoreApplication::instance()) return nullptr;
    QWidget* w = QWidget::find(static_cast<WId>(window));
    return w && w->isWindow() && w->windowHandle() ? w : nullptr;
}

}  // namespace

X11WindowApi::X11WindowApi(XConnection& x) : x_(x) {}

X11WindowApi::~X11WindowApi() {
    // A window still inside a wrapped parent would be deleted along with the wrapper;
    // give it back to the root instead.
    for (auto& [id, parent] : foreign_)
        for (QWindow* child : parent->findChildren<QWindow*>(Qt::FindDirectChildrenOnly)) child->setParent(nullptr);
}

bool X11WindowApi::exists(HWND window) const {
    XWindowAttributes a;
    return window != 0 && x_.display() && XGetWindowAttributes(x_.display(), window, &a) != 0;
}

HWND X11WindowApi::parent_of(HWND window) const {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (window == 0 || !x_.display() || !XQueryTree(x_.display(), window, &root, &parent, &children, &n)) return 0;
    if (children) XFree(children);
    return parent;
}

QWindow* X11WindowApi::foreign(HWND window) {
    auto& wrapped = foreign_[window];
    if (!wrapped) wrapped.reset(QWindow::fromWinId(static_cast<WId>(window)));
    return wrapped.get();
}

BOOL X11WindowApi::GetWindowRect(HWND window, RECT* rect) {
    Display* d = x_.display();
    XWindowAttributes a;
    if (window == 0 || !d || !rect || !XGetWindowAttributes(d, window, &a)) return 0;
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(d, window, a.root, 0, 0, &x, &y, &child)) return 0;
    // (x, y) is the inside's corner; the window rectangle runs to the border's outer edge.
    rect->left = x - a.border_width;
    rect->top = y - a.border_width;
    rect->right = rect->left + a.width + 2 * a.border_width;
    rect->bottom = rect->top + a.height + 2 * a.border_width;
    return 1;
}

LONG X11WindowApi::GetWindowLongA(HWND window, int index) {
    if (index != GWL_STYLE) return 0;
    if (auto kept = styles_.find(window); kept != styles_.end()) return kept->second;
    // Never written: read what the window is now.
    if (QWidget* w = own_window(window)) {
        const bool child = w->windowHandle()->parent() != nullptr;
        return (child ? WS_CHILD : WS_POPUP) | (w->isVisible() ? WS_VISIBLE : 0);
    }
    XWindowAttributes a;
    if (window == 0 || !x_.display() || !XGetWindowAttributes(x_.display(), window, &a)) return 0;
    const bool child = parent_of(window) != a.root;
    return (child ? WS_CHILD : WS_POPUP) | (a.map_state != IsUnmapped ? WS_VISIBLE : 0);
}

LONG X11WindowApi::SetWindowLongA(HWND window, int index, LONG value) {
    if (index != GWL_STYLE || (!own_window(window) && !exists(window))) return 0;
    const LONG previous = GetWindowLongA(window, index);
    // On X a window placed inside another is always its child, whatever the word says;
    // the word is kept so that it reads back as written.
    styles_[window] = value;
    return previous;
}

HWND X11WindowApi::SetParent(HWND child, HWND parent) {
    Display* d = x_.display();
    if (!d || (parent != 0 && !exists(parent))) return 0;
    if (QWidget* w = own_window(child)) {
        // Through the toolkit, so that it places the window relative to its new parent and
        // leaves it to no window manager.
        QWindow* window = w->windowHandle();
        const HWND old = window->parent() ? static_cast<HWND>(window->parent()->winId()) : DefaultRootWindow(d);
        window->setParent(parent ? foreign(parent) : nullptr);
        return old;
    }
    const HWND old = parent_of(child);
    if (old == 0) return 0;
    XReparentWindow(d, child, parent ? parent : DefaultRootWindow(d), 0, 0);
    XSync(d, False);
    return old;
}

BOOL X11WindowApi::PostMessageA(HWND window, UINT message, WPARAM, LPARAM) {
    QWidget* w = own_window(window);
    // WM_CLOSE is the one message the program posts, and only to its own windows.
    if (!w || message != WM_CLOSE) return 0;
    QCoreApplication::postEvent(w, new QCloseEvent);
    return 1;
}

}  // namespace glimmerfen
