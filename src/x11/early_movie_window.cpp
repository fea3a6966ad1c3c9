#include "early_movie_window.h"

#include "platform/direct_rendering.h"
#include "x_connection.h"

// Xlib after Qt: its macros (None, Bool, Status) break Qt's headers.
#include <X11/Xlib.h>

namespace glimmerfen {

unsigned long make_early_movie_window(XConnection& x, QSize size) {
    Display* d = x.display();
    if (!d || size.isEmpty()) return 0;
    XSetWindowAttributes a{};
    a.background_pixel = BlackPixel(d, DefaultScreen(d));
    const Window w = XCreateWindow(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(size.width()),
                                   static_cast<unsigned>(size.height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                                   CWBackPixel, &a);
    // Sent now: mpv, on a connection of its own, asks for the window next.
    XFlush(d);
    return w;
}

bool direct_rendering_offered(XConnection& x) {
    Display* d = x.display();
    if (!d) return false;
    for (const char* name : kDirectRenderingExtensions) {
        int opcode = 0, event = 0, error = 0;
        if (XQueryExtension(d, name, &opcode, &event, &error)) return true;
    }
    return false;
}

}  // namespace glimmerfen
