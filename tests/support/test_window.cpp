// A stand-in for another program's window: `test_window CAPTION WIDTH HEIGHT` maps a
// window with that caption (UTF-8) and size, prints its id in decimal, and lives until it
// is killed or its window is destroyed by someone else.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
    Window win = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, w, h, 0, 0, 0x808080);
    XStoreName(d, win, argv[1]);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    XChangeProperty(d, win, XInternAtom(d, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<unsigned char*>(argv[1]), std::strlen(argv[1]));
    XSelectInput(d, win, StructureNotifyMask);
    XMapWindow(d, win);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapNotify) {
            std::printf("%lu\n", win);
            std::fflush(stdout);
        } else if (e.type == DestroyNotify && e.xdestroywindow.window == win) {
            return 0;
        }
    }
}
