#include "x11_display_api.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>

#include "x_connection.h"

namespace glimmerfen {
namespace {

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

std::vector<QRect> xinerama_heads(Display* d) {
    std::vector<QRect> out;
    int event_base = 0, error_base = 0, n = 0;
    if (!XineramaQueryExtension(d, &event_base, &error_base) || !XineramaIsActive(d)) return out;
    XineramaScreenInfo* heads = XineramaQueryScreens(d, &n);
    for (int i = 0; i < n; ++i) out.emplace_back(heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height);
    if (heads) XFree(heads);
    return out;
}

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

X11DisplayApi::X11DisplayApi(XConnection& x)
    : x_(x), monitor_on_([&x] { return x.display() ? real_monitor_on(x.display()) : std::nullopt; }) {}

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
    if (heads.size() > out.monitors.size()) {
        out.monitors = heads;
        out.primary = QRect();
    }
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
    const std::optional<bool> monitor_on = monitor_on_ ? monitor_on_() : std::nullopt;
    return monitor_on.has_value() && !*monitor_on;
}

void X11DisplayApi::reset_server_saver() {
    Display* d = x_.display();
    if (!d) return;
    XForceScreenSaver(d, ScreenSaverReset);
    XFlush(d);
}

}  // namespace glimmerfen
