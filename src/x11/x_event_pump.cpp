#include "x_event_pump.h"

// clang-format off
// The toolkit first: Xlib defines macros (Bool, Status) its headers refuse.
#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <X11/Xlib.h>
// clang-format on

namespace glimmerfen {

XEventPump::XEventPump(Display* display)
    : display_(display),
      notifier_(std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read)) {
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { drain(); });
    // Events that Xlib read along with a reply wait in its queue, where the socket no longer
    // shows them: look there each time the event loop is about to sleep.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, notifier_.get(), [this] {
            if (XEventsQueued(display_, QueuedAlready) > 0) drain();
        });
}

XEventPump::~XEventPump() = default;

int XEventPump::subscribe(Handler handler) {
    handlers_.emplace(next_key_, std::move(handler));
    return next_key_++;
}

void XEventPump::unsubscribe(int key) { handlers_.erase(key); }

void XEventPump::select(unsigned long window, long mask) {
    XWindowAttributes a;
    const long selected = XGetWindowAttributes(display_, window, &a) ? a.your_event_mask : 0;
    XSelectInput(display_, window, selected | mask);
}

void XEventPump::drain() {
    while (XPending(display_) > 0) {
        XEvent e;
        XNextEvent(display_, &e);
        dispatch(e);
    }
}

void XEventPump::dispatch(const XEvent& event) {
    // A handler may end its own subscriber or another (a window's end ends a form): each
    // handler is found afresh after the one before it, and runs from a copy.
    int key = 0;
    for (auto it = handlers_.begin(); it != handlers_.end(); it = handlers_.upper_bound(key)) {
        key = it->first;
        const Handler handler = it->second;
        handler(event);
    }
}

}  // namespace glimmerfen
