/*
 * Answers what the screen looks like and whether it sleeps, and tells a listener when either may
 * have changed. follow selects the server's events and subscribes take, which sorts them into
 * desktop and sleep changes; look_at_power adds the monitor's power from a timer. Both end in
 * tell_later, which posts the listener's call to the event loop. Those calls carry no data: the
 * listener gets the new state by asking desktop or asleep, which query the server afresh.
 */
#include "x11_display_api.h"

// clang-format off
// The toolkit first: Xlib defines macros (Bool, Status) its headers refuse.
#include <QObject>
#include <QTimer>
#include <X11/Xlib.h>
// clang-format on
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>

#include "x_connection.h"
#include "x_event_pump.h"

namespace glimmerfen {
namespace {

// Monitor objects came with RandR 1.5, so the version is folded into one number: 1.5 gives 105 and
// passes, 1.4 gives 104 and returns an empty list. primary is left untouched when no usable
// monitor is marked as such.
std::vector<QRect> randr_monitors(Display* d, Window root, QRect& primary) {
    std::vector<QRect> out;
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(d, &event_base, &error_base) || !XRRQueryVersion(d, &major, &minor) ||
        major * 100 + minor < 105)
        return out;
    int n = 0;
    XRRMonitorInfo* m = XRRGetMonitors(d, root, True, &n);
    for (int i = 0; i < n; ++i) {
        const QRect r(m[i].x, m[i].y, m[i].width, m[i].height);
        if (r.isEmpty()) continue;
        out.push_back(r);
        if (m[i].primary) primary = r;
    }
    if (m) XRRFreeMonitors(m);
    return out;
}

// An empty list means that Xinerama is absent or inactive; desktop then keeps what RandR gave.
std::vector<QRect> xinerama_heads(Display* d) {
    std::vector<QRect> out;
    int event_base = 0, error_base = 0, n = 0;
    if (!XineramaQueryExtension(d, &event_base, &error_base) || !XineramaIsActive(d)) return out;
    XineramaScreenInfo* heads = XineramaQueryScreens(d, &n);
    for (int i = 0; i < n; ++i) out.emplace_back(heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height);
    if (heads) XFree(heads);
    return out;
}

// No value means that the power state is unknown, which asleep treats as awake and follow takes as
// a reason to start no timer.
std::optional<bool> real_monitor_on(Display* d) {
    int event_base = 0, error_base = 0;
    if (!DPMSQueryExtension(d, &event_base, &error_base) || !DPMSCapable(d)) return std::nullopt;
    CARD16 level = DPMSModeOn;
    BOOL enabled = False;
    if (!DPMSInfo(d, &level, &enabled)) return std::nullopt;
    // With DPMS disabled the server never powers the monitor down.
    return !enabled || level == DPMSModeOn;
}

}  // namespace

// The query asks x for its display at each call, so it holds no display pointer of its own, but x
// must outlive this object.
X11DisplayApi::X11DisplayApi(XConnection& x)
    : X11DisplayApi(x, [&x] { return x.display() ? real_monitor_on(x.display()) : std::nullopt; }) {}

X11DisplayApi::X11DisplayApi(XConnection& x, DpmsQuery monitor_on) : x_(x), monitor_on_(std::move(monitor_on)) {}

// The subscribed callback holds this, so it has to go before the members do. 0 stands for no
// subscription.
X11DisplayApi::~X11DisplayApi() {
    if (subscription_) x_.events().unsubscribe(subscription_);
}

Desktop X11DisplayApi::desktop() {
    Desktop out;
    Display* d = x_.display();
    if (!d) return out;
    const Window root = DefaultRootWindow(d);
    // Asked of the server: the size Xlib keeps from the connection's start is not updated
    // when the screen grows.
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, root, &a)) return out;
    out.root = QRect(0, 0, a.width, a.height);
    out.monitors = randr_monitors(d, root, out.primary);
    // Under Xinerama proper, RandR sees one head only; the heads then come from Xinerama,
    // whose first head is the primary one.
    const std::vector<QRect> heads = xinerama_heads(d);
    // With one RandR monitor and two heads, 2 > 1 takes the heads and clears the primary, which
    // then falls to the first head below. Equal counts keep RandR's list, with the primary it
    // marked.
    if (heads.size() > out.monitors.size()) {
        out.monitors = heads;
        out.primary = QRect();
    }
    // With no monitor from either source the whole root counts as one, so the list is not empty
    // once the root's size has been read.
    if (out.monitors.empty()) out.monitors.push_back(out.root);
    if (out.primary.isEmpty()) out.primary = out.monitors.front();
    return out;
}

bool X11DisplayApi::asleep() {
    Display* d = x_.display();
    if (!d) return false;
    int event_base = 0, error_base = 0;
    if (XScreenSaverQueryExtension(d, &event_base, &error_base)) {
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        const bool on = info && XScreenSaverQueryInfo(d, DefaultRootWindow(d), info) && info->state == ScreenSaverOn;
        if (info) XFree(info);
        if (on) return true;
    }
    // Reached when the server's saver is not on: a monitor powered down by DPMS counts as asleep
    // too.
    const std::optional<bool> monitor_on = monitor_on_ ? monitor_on_() : std::nullopt;
    return monitor_on.has_value() && !*monitor_on;
}

void X11DisplayApi::reset_server_saver() {
    Display* d = x_.display();
    if (!d) return;
    XForceScreenSaver(d, ScreenSaverReset);
    XFlush(d);
}

void X11DisplayApi::follow(DisplayChanges changes, HWND window) {
    changes_ = std::move(changes);
    window_ = window;
    // A new context drops the calls still on their way from an earlier follow.
    context_ = std::make_unique<QObject>();
    // The dropped calls can no longer clear their flags; left set, these would make tell_later
    // refuse every later call.
    desktop_pending_ = asleep_pending_ = false;
    Display* d = x_.display();
    if (d) {
        XEventPump& events = x_.events();
        // A repeated follow keeps the first subscription, since a second would hand each event to
        // take twice.
        if (!subscription_) subscription_ = events.subscribe([this](const XEvent& e) { take(e); });
        const Window root = DefaultRootWindow(d);
        // The root's own structure: its size when the screen grows or shrinks.
        events.select(root, StructureNotifyMask);
        if (window != 0 && window != root) events.select(window, StructureNotifyMask);
        int error_base = 0;
        // The event base is assigned by the server at run time; take adds the extension's event
        // offsets to it, and -1 switches those tests off.
        if (XRRQueryExtension(d, &randr_events_, &error_base))
            XRRSelectInput(d, root, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
        else
            randr_events_ = -1;
        if (XScreenSaverQueryExtension(d, &saver_events_, &error_base))
            XScreenSaverSelectInput(d, root, ScreenSaverNotifyMask);
        else
            saver_events_ = -1;
        XFlush(d);
    }
    // A server without DPMS never powers the monitor down: nothing to look at.
    monitor_was_on_ = monitor_on_ ? monitor_on_() : std::nullopt;
    // The power state just read is what the first tick compares with. A timer from an earlier
    // follow goes even if no new one starts.
    power_look_.reset();
    if (monitor_was_on_.has_value()) {
        power_look_ = std::make_unique<QTimer>();
        QObject::connect(power_look_.get(), &QTimer::timeout, context_.get(), [this] { look_at_power(); });
        power_look_->start(kPowerLookMs);
    }
    // Both are told once at the start, after the events are selected, so the listener fetches its
    // first state without missing a change in between.
    tell_later(desktop_pending_, changes_.desktop);
    tell_later(asleep_pending_, changes_.asleep);
}

void X11DisplayApi::take(const XEvent& e) {
    const Window root = x_.display() ? DefaultRootWindow(x_.display()) : 0;
    const bool screen_size = (randr_events_ >= 0 && e.type == randr_events_ + RRScreenChangeNotify) ||
                             (e.type == ConfigureNotify && e.xconfigure.window == root);
    if (screen_size) {
        // Keeps Xlib's own record of the screen's size in step, for its other users.
        XEvent copy = e;
        XRRUpdateConfiguration(&copy);
    }
    const bool outputs = randr_events_ >= 0 && e.type == randr_events_ + RRNotify;
    // The followed window counts as part of the desktop: a move, a resize or its destruction is
    // told as a desktop change.
    const bool followed = window_ != 0 && ((e.type == ConfigureNotify && e.xconfigure.window == window_) ||
                                           (e.type == DestroyNotify && e.xdestroywindow.window == window_));
    if (screen_size || outputs || followed) tell_later(desktop_pending_, changes_.desktop);
    if (saver_events_ >= 0 && e.type == saver_events_ + ScreenSaverNotify) tell_later(asleep_pending_, changes_.asleep);
}

// Only a difference from the last look is told: from standby to off both read false, so nothing is
// sent. The timer calling this exists only if the query gave a value, so it is not empty here.
void X11DisplayApi::look_at_power() {
    const std::optional<bool> on = monitor_on_();
    if (on == monitor_was_on_) return;
    monitor_was_on_ = on;
    tell_later(asleep_pending_, changes_.asleep);
}

// A growing screen can bring a ConfigureNotify and a RandR event: the first sets pending and posts
// the call, the second returns at once. The posted call keeps references to both arguments, so
// they must be members, not locals; context_ cancels it when the object goes.
void X11DisplayApi::tell_later(bool& pending, const std::function<void()>& tell) {
    if (pending || !tell || !context_) return;
    pending = true;
    QTimer::singleShot(0, context_.get(), [&pending, &tell] {
        // Cleared before the call, so that a change arriving while the listener runs is posted
        // again instead of lost.
        pending = false;
        tell();
    });
}

}  // namespace glimmerfen
