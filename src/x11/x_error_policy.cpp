// Protocol errors never end the program and are never printed. Libraries that talk to the
// X server on connections of their own (the movie player's video output) put Xlib's
// default handler back when they close, and that handler prints the error and ends the
// process: a host that destroys its window at the moment it ends the saver would see
// "X Error ... BadDrawable" and exit status 1. Defined here, the function takes the place
// of Xlib's for every library of the process; a request for the default handler gets the
// program's own, which ignores the error.
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace {

int ignore_error(Display*, XErrorEvent*) { return 0; }

using SetHandler = XErrorHandler (*)(XErrorHandler);

SetHandler xlib_set_handler() {
    static const auto real = reinterpret_cast<SetHandler>(dlsym(RTLD_NEXT, "XSetErrorHandler"));
    return real;
}

}  // namespace

extern "C" XErrorHandler XSetErrorHandler(XErrorHandler handler) {
    const SetHandler real = xlib_set_handler();
    return real ? real(handler ? handler : ignore_error) : nullptr;
}
