#include "mpv_handle.h"

#include <cstdlib>
#include <cstring>

#include "mpv_options.h"
#include "toolkit_xcb.h"

namespace glimmerfen {

MpvHandle make_mpv(bool in_memory, bool direct_gl) {
    MpvHandle mpv(mpv_create());
    if (!mpv) return mpv;  // out of memory: the control stays a black rectangle
    for (const MpvOption& o : kMpvOptions) mpv_set_option_string(mpv.get(), o.name, o.value);
    // Frames rendered into memory through the render API, for the control to paint.
    if (in_memory)
        mpv_set_option_string(mpv.get(), "vo", "libmpv");
    else if (!direct_gl)
        mpv_set_option_string(mpv.get(), "vo", kSoftwareVo);
    if (mpv_initialize(mpv.get()) < 0) mpv.reset();
    return mpv;
}

bool direct_gl_possible() {
    xcb_connection_t* c = toolkit_xcb();
    if (!c) return true;  // not X11: let mpv probe
    for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
        xcb_query_extension_reply_t* reply =
            xcb_query_extension_reply(c, xcb_query_extension(c, std::strlen(name), name), nullptr);
        const bool present = reply && reply->present;
        std::free(reply);
        if (present) return true;
    }
    return false;
}

}  // namespace glimmerfen
