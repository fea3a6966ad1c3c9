/*
 * Finds a window by its caption and brings a window to the front, both on the display that
 * XConnection holds; without a display neither does anything. The search asks the server about one
 * window at a time, so a window may vanish between two requests. That counts as no caption or no
 * children, which relies on XConnection having protocol errors ignored. Activation goes through
 * the window manager where it supports that, and otherwise changes the window directly.
 */
#include "x11_window_finder.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ewmh_support.h"
#include "x_connection.h"

namespace glimmerfen {
namespace {

bool is_minimised(Display* d, Window w) {
    const Atom wm_state = XInternAtom(d, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool iconic = false;
    if (XGetWindowProperty(d, w, wm_state, 0, 2, False, wm_state, &type, &format, &count, &after, &data) == Success &&
        data) {
        // Xlib hands over format 32 items as longs, even where a long has 64 bits, hence the cast.
        iconic = format == 32 && count >= 1 && *reinterpret_cast<const long*>(data) == IconicState;
        XFree(data);
    }
    return iconic;
}

// The window's caption: _NET_WM_NAME first, because XFetchName gives nothing for a title
// outside Latin-1, then WM_NAME. Empty optional when the window has neither.
std::optional<std::string> caption_of(Display* d, Window w) {
    static const Atom net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units: at most 4096 bytes are read, so a longer title comes back
    // cut and does not equal its full text.
    if (XGetWindowProperty(d, w, net_wm_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        std::string name(reinterpret_cast<char*>(data), count);
        XFree(data);
        // A property of another type yields no items; its empty name must not hide WM_NAME.
        if (type == utf8) return name;
    }
    XTextProperty text{};
    if (XGetWMName(d, w, &text) && text.value) {
        std::string name(reinterpret_cast<char*>(text.value), text.nitems);
        XFree(text.value);
        return name;
    }
    return std::nullopt;
}

}  // namespace

HWND X11WindowFinder::FindWindowA(const char* /*class_name*/, const char* window_name) {
    Display* d = x_.display();
    if (!d || !window_name) return 0;
    const std::string wanted(window_name);
    std::vector<Window> pending{DefaultRootWindow(d)};
    while (!pending.empty()) {
        const Window w = pending.back();
        pending.pop_back();
        if (auto name = caption_of(d, w); name && *name == wanted) return w;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        // A window that vanished meanwhile just has no children: the error is ignored.
        if (XQueryTree(d, w, &root, &parent, &children, &n) && children) {
            // Children come bottom to top and the last is taken first: with A below B, B and
            // everything inside it are searched before A.
            pending.insert(pending.end(), children, children + n);
            XFree(children);
        }
    }
    return 0;
}

void X11WindowFinder::bring_to_front(HWND window) {
    Display* d = x_.display();
    if (!d || window == 0) return;
    const Window w = static_cast<Window>(window);
    if (window_manager_supports(d, "_NET_ACTIVE_WINDOW")) {
        XEvent activate{};
        activate.xclient.type = ClientMessage;
        activate.xclient.window = w;
        activate.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
        activate.xclient.format = 32;
        // Source 2: a request the user made directly (by starting the program again), which
        // managers grant even where they keep applications from taking the focus.
        activate.xclient.data.l[0] = 2;
        activate.xclient.data.l[1] = CurrentTime;
        // Sent to the root with these masks, the message reaches the window manager, not the
        // window's own program.
        XSendEvent(d, DefaultRootWindow(d), False, SubstructureNotifyMask | SubstructureRedirectMask, &activate);
    } else {
        // A window neither viewable nor minimised stays as it is, so one its program has hidden is
        // not forced open.
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable)
            XRaiseWindow(d, w);
        else if (is_minimised(d, w))
            XMapRaised(d, w);
    }
    XSync(d, False);
}

}  // namespace glimmerfen
