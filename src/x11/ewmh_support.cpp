#include "ewmh_support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace glimmerfen {
namespace {

// The window a running manager names on the root window, and names again on itself;
// a manager that has gone leaves a stale id that names no such window.
bool window_manager_runs(Display* d) {
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    auto read_window = [&](Window on) -> Window {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Window found = 0;
        if (XGetWindowProperty(d, on, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
                Success &&
            data) {
            if (format == 32 && count == 1) found = *reinterpret_cast<const Window*>(data);
            XFree(data);
        }
        return found;
    };
    const Window wm = read_window(DefaultRootWindow(d));
    return wm != 0 && read_window(wm) == wm;
}

}  // namespace

bool window_manager_supports(Display* d, const char* hint) {
    if (!window_manager_runs(d)) return false;
    const Atom wanted = XInternAtom(d, hint, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool supported = false;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTED", False), 0, 4096, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        data) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !supported; ++i) supported = atoms[i] == wanted;
        XFree(data);
    }
    return supported;
}

}  // namespace glimmerfen
