#include "mpv_handle.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "mpv_answer.h"
#include "platform/direct_rendering.h"
#include "platform/toolkit_xcb.h"

namespace glimmerfen {
namespace {

constexpr int kMallocTrimBytes = 128 * 1024;

}  // namespace

std::vector<MpvRefusal> set_mpv_options(mpv_handle* mpv, std::span<const MpvOption> options) {
    std::vector<MpvRefusal> refused;
    for (const MpvOption& o : options) {
        const int error = mpv_set_option_string(mpv, o.name, o.value);
        if (error < 0) refused.push_back({o, error});
    }
    return refused;
}

// Runs on the thread that makes the handle: the user-interface thread never writes these lines.
MpvHandle make_mpv(bool in_memory, bool direct_gl, std::vector<MpvOption> more) {
    // mpv's demuxer thread leaves some 10 MB free at the top of its malloc arena (a 1080p
    // movie), which glibc gives back only past a threshold that rises with the largest
    // block freed, to some 20 MB here: the memory would stay resident for the whole run. A
    // fixed threshold (glibc's default one) gives it back. Set before mpv's threads start.
    mallopt(M_TRIM_THRESHOLD, kMallocTrimBytes);
    MpvHandle mpv(mpv_create());
    if (!mpv) {
        // Out of memory: the control stays a black rectangle.
        accepted({"mpv_create", MPV_ERROR_NOMEM}, kNoMovie);
        return mpv;
    }
    std::vector<MpvOption> options(kMpvOptions.begin(), kMpvOptions.end());
    // Frames rendered into memory through the render API, for the control to paint. Any
    // other output would open a window of mpv's own, outside the control.
    if (in_memory)
        options.push_back({"vo", "libmpv", IfRefused::refuse_movies});
    else if (!direct_gl) {
        options.push_back({"vo", kSoftwareVo});
        options.push_back({"hwdec", kSoftwareHwdec});
    }
    options.insert(options.end(), more.begin(), more.end());
    // Every refusal is told, not only the first, before the handle is given up.
    bool usable = true;
    for (const MpvRefusal& r : set_mpv_options(mpv.get(), options)) {
        const bool costs_movies = r.option.if_refused == IfRefused::refuse_movies;
        accepted({r.option.name, r.error}, costs_movies ? "動画を安全に再生できないため、動画は再生しません。"
                                                        : "動画の見え方や動きが変わることがあります。");
        usable = usable && !costs_movies;
    }
    if (!usable || !accepted({"mpv_initialize", mpv_initialize(mpv.get())}, kNoMovie)) mpv.reset();
    return mpv;
}

bool direct_gl_possible() {
    xcb_connection_t* c = toolkit_xcb();
    if (!c) return true;  // not X11: let mpv probe
    for (const char* name : kDirectRenderingExtensions) {
        xcb_query_extension_reply_t* reply =
            xcb_query_extension_reply(c, xcb_query_extension(c, std::strlen(name), name), nullptr);
        const bool present = reply && reply->present;
        std::free(reply);
        if (present) return true;
    }
    return false;
}

}  // namespace glimmerfen
