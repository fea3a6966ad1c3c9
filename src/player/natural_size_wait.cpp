// mpv's events as the player answers them, and the wait for the natural size of a file just
// set, during which those events are taken here rather than from the event loop.
#include <mpv/client.h>

#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "media_player_impl.h"
#include "mpv_properties.h"
#include "toolkit_xcb.h"

namespace glimmerfen {
namespace {

using Clock = std::chrono::steady_clock;

// How long setting FileName may wait for the natural size. A local file reports it in
// 25-160 ms; a file that never does (a pipe that nobody writes, a stalled network share)
// must not keep the caller longer than this.
constexpr auto kNaturalSizeWait = std::chrono::seconds(5);

}  // namespace

MediaPlayer::Impl::Seen MediaPlayer::Impl::take_natural_size() {
    // The display size, aspect ratio applied and turned as the file says (a phone's
    // portrait movie is often stored landscape with a rotation of 90 degrees): what the
    // movie looks like at 100 %. The picture itself is turned by mpv.
    std::int64_t w = int64_property(mpv.get(), "video-params/dw");
    std::int64_t h = int64_property(mpv.get(), "video-params/dh");
    if (w <= 0 || h <= 0) return Seen::nothing;
    if (int64_property(mpv.get(), "video-params/rotate") % 180 == 90) std::swap(w, h);
    constexpr std::int64_t most = QWIDGETSIZE_MAX;
    const QSize size(static_cast<int>(std::min(w, most)), static_cast<int>(std::min(h, most)));
    if (auto_size) self.resize(size);
    if (size_late) {
        size_late = false;
        emit self.naturalSizeArrived(size);
    }
    return Seen::natural_size;
}

MediaPlayer::Impl::Seen MediaPlayer::Impl::handle(const mpv_event& e) {
    switch (e.event_id) {
        case MPV_EVENT_FILE_LOADED: {
            // A file without a picture (sound only) never reports a size: do not wait for one.
            if (int64_property(mpv.get(), "current-tracks/video/id") < 0) return Seen::no_video;
            const Seen seen = take_natural_size();
            apply_crop();
            return seen;
        }
        case MPV_EVENT_PLAYBACK_RESTART:
            // Playback begins at the first frame (and again after each rewind).
            if (start == Start::checking)
                check_timeline();
            else if (start == Start::remade)
                hold_first_frame(false);
            return Seen::nothing;
        case MPV_EVENT_VIDEO_RECONFIG: {
            map_mpv_windows();
            const Seen seen = take_natural_size();
            apply_crop();
            return seen;
        }
        case MPV_EVENT_PROPERTY_CHANGE:
            end_reached(*static_cast<const mpv_event_property*>(e.data));
            return Seen::nothing;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(e.data);
            return end->playlist_entry_id == entry ? Seen::file_ended : Seen::nothing;
        }
        default:
            return Seen::nothing;
    }
}

void MediaPlayer::Impl::drain() {
    for (;;) {
        const mpv_event* e = mpv_wait_event(mpv.get(), 0);
        if (e->event_id == MPV_EVENT_NONE) return;
        handle(*e);
    }
}

// The toolkit puts off a hidden widget's native size until it is shown; mpv, which reads the
// size from the X server, needs it at once. The native window is sized through its own
// handle, so the toolkit's record of it stays true.
void MediaPlayer::Impl::resize_now(const QSize& size) {
    self.resize(size);
    if (QWindow* native = self.windowHandle()) native->resize(size);
    place_viewport();
    if (xcb_connection_t* c = toolkit_xcb()) xcb_flush(c);
}

// The size the file's container announces, taken while the natural size is still to come.
// mpv sets its output up for the size of the control at that moment; on the control's
// design size it would do so twice, some 15-30 ms each, before the first frame could show.
// The natural size that follows overrides it (they differ only for a container that
// misstates its picture).
bool MediaPlayer::Impl::take_container_size() {
    std::int64_t w = int64_property(mpv.get(), "current-tracks/video/demux-w");
    std::int64_t h = int64_property(mpv.get(), "current-tracks/video/demux-h");
    double par = 1;
    if (mpv_get_property(mpv.get(), "current-tracks/video/demux-par", MPV_FORMAT_DOUBLE, &par) < 0 || par <= 0) par = 1;
    if (w <= 0 || h <= 0) return false;
    // The pixel aspect stretches one side, as mpv does for the natural size.
    if (par > 1) w = std::llround(static_cast<double>(w) * par);
    if (par < 1) h = std::llround(static_cast<double>(h) / par);
    // And a rotation turns it, as it does the natural size.
    if (int64_property(mpv.get(), "current-tracks/video/demux-rotation") % 180 == 90) std::swap(w, h);
    constexpr std::int64_t most = QWIDGETSIZE_MAX;
    resize_now(QSize(static_cast<int>(std::min(w, most)), static_cast<int>(std::min(h, most))));
    return true;
}

void MediaPlayer::Impl::wait_for_natural_size() {
    const QSize had = self.size();
    bool presized = false;
    const auto deadline = Clock::now() + kNaturalSizeWait;
    for (;;) {
        const std::chrono::duration<double> left = deadline - Clock::now();
        if (left.count() <= 0) {
            // Still opening (a slow share, a disk spinning up): the size may come later.
            size_late = true;
            break;
        }
        const mpv_event* e = mpv_wait_event(mpv.get(), left.count());
        const Seen seen = handle(*e);
        switch (seen) {
            case Seen::nothing:
                if (e->event_id == MPV_EVENT_FILE_LOADED && auto_size && !presized) presized = take_container_size();
                continue;
            case Seen::natural_size:
            case Seen::no_video:
                return;
            case Seen::file_ended:
                break;
        }
        break;
    }
    // Missing, unplayable, or no size in time: the control keeps the size it had.
    if (presized) resize_now(had);
}

}  // namespace glimmerfen
