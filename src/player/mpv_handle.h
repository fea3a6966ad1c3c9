#pragma once
// The player's libmpv handle: made with the control's fixed options and the output that
// suits the display, destroyed with mpv_terminate_destroy.
#include <mpv/client.h>

#include <memory>

namespace glimmerfen {

struct MpvDestroyer {
    void operator()(mpv_handle* h) const { mpv_terminate_destroy(h); }
};
using MpvHandle = std::unique_ptr<mpv_handle, MpvDestroyer>;

// mpv_create and mpv_initialize load the codecs and start mpv's threads, some 10-15 ms that
// need nothing of the widget: they run on a thread of their own while the window is built.
// Null when mpv cannot be made or started.
MpvHandle make_mpv(bool in_memory, bool direct_gl);

// Whether GL can be hardware accelerated on this X server: only through direct rendering,
// which needs the server's DRI3 or DRI2 (Mesa's drivers) or NV-GLX (NVIDIA's). Without any,
// GL is software rendering, which mpv's gpu output refuses after it has loaded and started
// the whole GL stack to find out (about 50 MB at its peak).
bool direct_gl_possible();

}  // namespace glimmerfen
