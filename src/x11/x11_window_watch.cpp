#include "x11_window_watch.h"

// clang-format off
// The toolkit first: Xlib defines macros (Bool, Status) its headers refuse.
#include <QObject>
#include <QTimer>
#include <X11/Xlib.h>
// clang-format on

#include "x_connection.h"
#include "x_event_pump.h"

namespace glimmerfen {

X11WindowWatch::X11WindowWatch(XConnection& x) : x_(x), context_(std::make_unique<QObject>()) {}

X11WindowWatch::~X11WindowWatch() {
    if (subscription_) x_.events().unsubscribe(subscription_);
}

void X11WindowWatch::watch_destruction(HWND pane, HWND own, std::function<void()> gone) {
    pane_ = pane;
    own_ = own;
    gone_ = std::move(gone);
    Display* d = x_.display();
    if (!d || pane == 0) return fire_later();

    // Structure events of the pane itself (its own end, or an ancestor's, which takes it
    // along) and of its children (the preview window, should only the pane's subwindows go).
    XEventPump& events = x_.events();
    if (!subscription_)
        subscription_ = events.subscribe([this](const XEvent& e) {
            if (e.type == DestroyNotify && (e.xdestroywindow.window == pane_ || e.xdestroywindow.window == own_))
                fire();
        });
    events.select(pane, StructureNotifyMask | SubstructureNotifyMask);
    XSync(d, False);
    // A pane destroyed before the selection took effect sends nothing: look once more.
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, pane, &a)) return fire_later();
}

void X11WindowWatch::fire() {
    if (!gone_) return;
    // Taken out first: the callback may end the watch's owner.
    auto gone = std::move(gone_);
    gone_ = nullptr;
    gone();
}

void X11WindowWatch::fire_later() {
    QTimer::singleShot(0, context_.get(), [this] { fire(); });
}

}  // namespace glimmerfen
