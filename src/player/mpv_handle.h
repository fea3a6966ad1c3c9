#pragma once
// The player's libmpv handle: made with the control's fixed options and the output that
// suits the display, destroyed with mpv_terminate_destroy.
#include <mpv/client.h>

#include <memory>
#include <span>
#include <vector>

#include "mpv_options.h"

namespace glimmerfen {

struct MpvDestroyer {
    void operator()(mpv_handle* h) const { mpv_terminate_destroy(h); }
};
using MpvHandle = std::unique_ptr<mpv_handle, MpvDestroyer>;

// An option that mpv did not take, with mpv's error code.
struct MpvRefusal {
    MpvOption option;
    int error;
};

// Sets each of `options` in turn, before mpv_initialize; the ones mpv did not take.
std::vector<MpvRefusal> set_mpv_options(mpv_handle* mpv, std::span<const MpvOption> options);

// mpv_create and mpv_initialize load the codecs and start mpv's threads, some 10-15 ms that
// need nothing of the widget: they run on a thread of their own while the window is built.
// `more` (for tests of the refusals) is set after the control's own options. Every option
// mpv does not take is reported on standard error. Null when mpv cannot be made or
// started, or did not take an option whose refusal costs the movies (IfRefused).
MpvHandle make_mpv(bool in_memory, bool direct_gl, std::vector<MpvOption> more = {});

// Whether GL can be hardware accelerated on this X server: only through direct rendering,
// which needs the server's DRI3 or DRI2 (Mesa's drivers) or NV-GLX (NVIDIA's). Without any,
// GL is software rendering, which mpv's gpu output refuses after it has loaded and started
// the whole GL stack to find out (about 50 MB at its peak).
bool direct_gl_possible();

}  // namespace glimmerfen
