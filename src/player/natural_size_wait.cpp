// The checked file handed to mpv, mpv's events as the player answers them, and the end of
// a file's start: its natural size, or a time bound. Nothing here waits: the check runs on
// a thread of its own (movie_opener.h) and mpv's events come through the event loop.
#include <mpv/client.h>

#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "media_player_impl.h"
#include "movie_head.h"
#include "mpv_properties.h"
#include "platform/toolkit_xcb.h"

namespace glimmerfen {
namespace {

// How long a file's start may take before its owner goes on without the natural size. A
// local file reports it in 25-160 ms; a file on a stalled network share or a disk spinning
// up may take seconds, or never come.
constexpr auto kStartWait = std::chrono::seconds(5);

}  // namespace

void MediaPlayer::Impl::opened(MovieOpened& checked) {
    if (checked.ticket != ticket || !mpv) return;
    // Not a movie of its own (or gone): the previous file stops too.
    movie = std::move(checked.fd);
    if (!movie) {
        stop();
        settle();
        return;
    }
    // Every open mpv makes, the repeat timeline's segments and its remaking included, goes
    // through the descriptor to the checked file: a file renamed over the name since (a
    // timeline naming URLs) is never read.
    path = reopening_path(movie);
    // Refused, mpv would open a window of its own, outside the control: no movie at all
    // rather than one there.
    if (!drawn_here() && !accepted(set_int64(mpv.get(), "wid", static_cast<std::int64_t>(window)), kNoMovie)) {
        stop();
        settle();
        return;
    }
    // Anything the file before left of its repeat while this one was checked is stale too.
    forget_repeat();
    hold_first_frame(true);
    // A file mpv does not take is as one that cannot be played: the previous one stops too.
    // The file itself plays first; its repeat is chosen once its streams are measured.
    load(path, {}, [this](int error) {
        accepted({"loadfile", error}, kNoMovie);
        forget_repeat();
        stop();
        settle();
    });
    start_measuring();
}

// The saver's file, checked and loaded since before the toolkit started, into a window of
// the program's own: that window moves into the viewport, and the start goes on as for a
// file checked here, held on its first frame.
void MediaPlayer::Impl::continue_early_start(WId host) {
    window = early->window();
    early_host = host;
    host_early_window();
    forget_repeat();
    hold_first_frame(true);
    if (std::unique_ptr<EarlyMovieLoaded> loaded = early->result_or_tell(&self)) early_loaded(*loaded);
}

void MediaPlayer::Impl::early_loaded(EarlyMovieLoaded& loaded) {
    if (!early) return;  // another file was set since
    early.reset();
    movie = std::move(loaded.fd);
    if (!movie || !accepted(loaded.refused, kNoMovie)) {
        stop();
        settle();
        return;
    }
    path = loaded.path;
    if (loaded.entry >= 0) entry = loaded.entry;
    start_measuring();
}

std::uint64_t MediaPlayer::Impl::begin_start() {
    entry = -1;
    told = QSize();
    had = self.size();
    only_container_told = false;
    natural_told = false;
    settled = false;
    start_wait.setSingleShot(true);
    start_wait.start(kStartWait);
    return ++ticket;
}

void MediaPlayer::Impl::settle() {
    start_wait.stop();
    if (settled) return;
    settled = true;
    // Missing, unplayable, or no picture in time: the control keeps the size it had, until
    // a natural size comes after all.
    if (only_container_told) {
        only_container_told = false;
        tell_size(had);
    }
    emit self.openSettled();
}

// For a start decided at once: the owner still hears of it from the event loop, as always.
void MediaPlayer::Impl::settle_soon() {
    QTimer::singleShot(0, &self, [this, t = ticket] {
        if (t == ticket) settle();
    });
}

// Asked of mpv at each change of the picture; the start is over once it comes.
void MediaPlayer::Impl::take_natural_size() {
    requests->get("video-params", [this, t = ticket](int, const mpv_node* params) {
        // The display size, aspect ratio applied and turned as the file says (a phone's
        // portrait movie is often stored landscape with a rotation of 90 degrees): what the
        // movie looks like at 100 %. The picture itself is turned by mpv.
        std::int64_t w = node_int64(params, "dw");
        std::int64_t h = node_int64(params, "dh");
        if (t != ticket || w <= 0 || h <= 0) return;
        if (node_int64(params, "rotate") % 180 == 90) std::swap(w, h);
        constexpr std::int64_t most = QWIDGETSIZE_MAX;
        only_container_told = false;
        natural_told = true;
        tell_size(QSize(static_cast<int>(std::min(w, most)), static_cast<int>(std::min(h, most))));
        settle();
    });
}

// Taken (with AutoSize on) and told to the owner when it is new for this file.
void MediaPlayer::Impl::tell_size(const QSize& size) {
    if (auto_size) resize_now(size);
    if (size == told) return;
    told = size;
    emit self.naturalSizeArrived(size);
}

// The viewport follows at once too, as in resize_now: the toolkit would move it only once the
// control is shown, and mpv, setting its output up before that, would draw its first frame
// for the old size and then again for this one.
void MediaPlayer::place(const QRect& geometry) {
    setGeometry(geometry);
    if (QWindow* native = windowHandle()) native->setGeometry(geometry);
    impl_->place_viewport();
    if (xcb_connection_t* c = toolkit_xcb()) xcb_flush(c);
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

// The size the file's container announces, told while the natural size is still to come.
// mpv sets its output up for the size of the control at that moment; on the control's
// design size it would do so twice, some 15-30 ms each, and drop the second frame. The
// natural size that follows overrides it (they differ only for a container that misstates
// its picture).
// A file without a picture (sound only) has no video track and never reports a size: its
// start is over at once.
void MediaPlayer::Impl::take_container_size() {
    requests->get("current-tracks/video", [this, t = ticket](int error, const mpv_node* track) {
        if (t != ticket) return;
        if (error < 0 || node_int64(track, "id") < 0) {
            settle();
            return;
        }
        std::int64_t w = node_int64(track, "demux-w");
        std::int64_t h = node_int64(track, "demux-h");
        double par = node_double(track, "demux-par", 1);
        if (par <= 0) par = 1;
        if (natural_told || w <= 0 || h <= 0) return;
        // The pixel aspect stretches one side, as mpv does for the natural size.
        if (par > 1) w = std::llround(static_cast<double>(w) * par);
        if (par < 1) h = std::llround(static_cast<double>(h) / par);
        // And a rotation turns it, as it does the natural size.
        if (node_int64(track, "demux-rotation") % 180 == 90) std::swap(w, h);
        constexpr std::int64_t most = QWIDGETSIZE_MAX;
        only_container_told = true;
        tell_size(QSize(static_cast<int>(std::min(w, most)), static_cast<int>(std::min(h, most))));
    });
}

void MediaPlayer::Impl::handle(const mpv_event& e) {
    switch (e.event_id) {
        case MPV_EVENT_FILE_LOADED:
            // mpv answers in the order asked: the picture's own size, where it is known
            // already, comes before the container's, which then is not told.
            take_natural_size();
            take_container_size();
            apply_crop();
            return;
        case MPV_EVENT_PLAYBACK_RESTART:
            // Playback begins at the first frame (and again after each rewind).
            if (start == Start::checking)
                check_timeline();
            else if (start == Start::remade)
                hold_first_frame(false);
            return;
        case MPV_EVENT_VIDEO_RECONFIG:
            map_mpv_windows();
            take_natural_size();
            apply_crop();
            return;
        case MPV_EVENT_PROPERTY_CHANGE:
            end_reached(*static_cast<const mpv_event_property*>(e.data));
            return;
        case MPV_EVENT_END_FILE:
            if (static_cast<const mpv_event_end_file*>(e.data)->playlist_entry_id == entry) settle();
            return;
        default:
            return;
    }
}

void MediaPlayer::Impl::drain() {
    for (;;) {
        const mpv_event* e = mpv_wait_event(mpv.get(), 0);
        if (e->event_id == MPV_EVENT_NONE) return;
        if (!requests->answer(*e)) handle(*e);
    }
}

}  // namespace glimmerfen
