#include "x11_window_watch.h"

// clang-format off
// The toolkit first: Xlib defines macros (Bool, Status) its headers refuse.
#include <QAbstractEventDispatcher>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <X11/Xlib.h>
// clang-format on

#include "x_connection.h"

namespace glimmerfen {

X11WindowWatch::X11WindowWatch(XConnection& x) : x_(x), context_(std::make_unique<QObject>()) {}

X11WindowWatch::~X11WindowWatch() = default;

void X11WindowWatch::watch_destruction(HWND pane, HWND own, std::function<void()> gone) {
    pane_ = pane;
    own_ = own;
    gone_ = std::move(gone);
    Display* d = x_.display();
    if (!d || pane == 0) return fire_later();

    // Structure events of the pane itself (its own end, or an ancestor's, which takes it
    // along) and of its children (the preview window, should only the pane's subwindows go).
    XSelectInput(d, pane, StructureNotifyMask | SubstructureNotifyMask);
    XSync(d, False);
    // A pane destroyed before the selection took effect sends nothing: look once more.
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, pane, &a)) return fire_later();

    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(d), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, context_.get(), [this] { drain(); });
    // Events that Xlib read along with a reply wait in its queue, where the socket no longer
    // shows them: look there each time the event loop is about to sleep.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, context_.get(), [this] {
            if (x_.display() && XEventsQueued(x_.display(), QueuedAlready) > 0) drain();
        });
}

void X11WindowWatch::drain() {
    Display* d = x_.display();
    while (gone_ && XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == DestroyNotify && (e.xdestroywindow.window == pane_ || e.xdestroywindow.window == own_))
            return fire();
    }
}

void X11WindowWatch::fire() {
    if (!gone_) return;
    // Taken out first: the callback may end the watch's owner.
    auto gone = std::move(gone_);
    gone_ = nullptr;
    if (notifier_) notifier_->setEnabled(false);
    gone();
}

void X11WindowWatch::fire_later() {
    QTimer::singleShot(0, context_.get(), [this] { fire(); });
}

}  // namespace glimmerfen
