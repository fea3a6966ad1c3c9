#include "media_player.h"

#include <mpv/client.h>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>

// Xlib after Qt: its macros (None, Bool, Status) break Qt's headers.
#include <X11/Xlib.h>

#include "edl_repeat.h"
#include "movie_head.h"
#include "mpv_options.h"
#include "mpv_volume.h"
#include "x11/x_connection.h"

namespace glimmerfen {
namespace {

using Clock = std::chrono::steady_clock;

// How long setting FileName may wait for the natural size. A local file reports it in
// 25-160 ms; a file that never does (a pipe that nobody writes, a stalled network share)
// must not keep the caller longer than this.
constexpr auto kNaturalSizeWait = std::chrono::seconds(5);

struct MpvDestroyer {
    void operator()(mpv_handle* h) const { mpv_terminate_destroy(h); }
};
using MpvHandle = std::unique_ptr<mpv_handle, MpvDestroyer>;

QEvent::Type wakeup_event_type() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

std::int64_t int64_property(mpv_handle* mpv, const char* name) {
    std::int64_t value = 0;
    return mpv_get_property(mpv, name, MPV_FORMAT_INT64, &value) < 0 ? -1 : value;
}

std::string string_property(mpv_handle* mpv, const char* name) {
    char* value = mpv_get_property_string(mpv, name);
    if (!value) return {};
    std::string out(value);
    mpv_free(value);
    return out;
}

// What an event meant for a caller that waits for the current file's natural size.
enum class Seen { nothing, natural_size, no_video, file_ended };

}  // namespace

struct MediaPlayer::Impl {
    explicit Impl(MediaPlayer& owner) : self(owner) {}

    MediaPlayer& self;
    MpvHandle mpv;
    bool mute = false;
    std::int32_t volume = -10000;
    bool auto_size = true;
    bool paused = false;
    QString file;
    // The file set last as mpv opens it (an absolute path). Its first timeline, from time
    // zero, waits paused on its first frame until that frame's time has told whether it
    // is exact; a timeline made again from that time waits for its own first frame.
    std::string path;
    enum class Start { playing, checking, remade } start = Start::playing;
    // The natural size did not come within the wait: when it does, the owner hears of it.
    bool size_late = false;
    // The playlist entry of the file set last; events of an entry it replaced are stale.
    std::int64_t entry = -1;
    // The native window mpv was last given to draw in.
    WId window = 0;

    Seen handle(const mpv_event& e);
    Seen take_natural_size();
    bool load(const std::string& url);
    void check_timeline();
    void hold_first_frame(bool hold);
    void drain();
    void wait_for_natural_size();
    void window_changed();
    void map_mpv_windows();
};

// mpv now and then leaves the window it makes inside ours unmapped when it was set up while
// ours was not yet on the screen (seen under Xvfb in about one start in ten): the movie then
// never shows. Mapping mpv's windows is harmless where they are mapped already.
void MediaPlayer::Impl::map_mpv_windows() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display() || window == 0) return;
    Display* d = x11->display();
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, window, &root, &parent, &children, &n)) return;
    for (unsigned int i = 0; i < n; ++i) XMapWindow(d, children[i]);
    if (children) XFree(children);
    XFlush(d);
}

Seen MediaPlayer::Impl::take_natural_size() {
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

// Replaces whatever plays with `url`; false when mpv refused it.
bool MediaPlayer::Impl::load(const std::string& url) {
    const char* cmd[] = {"loadfile", url.c_str(), "replace", nullptr};
    mpv_node result;
    if (mpv_command_ret(mpv.get(), cmd, &result) < 0) return false;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i)
            if (std::string_view(result.u.list->keys[i]) == "playlist_entry_id" &&
                result.u.list->values[i].format == MPV_FORMAT_INT64)
                entry = result.u.list->values[i].u.int64;
    }
    mpv_free_node_contents(&result);
    return true;
}

// Called with the first frame of the timeline from time zero up, paused there: time-pos
// is that frame's time (while playing on, it would already be a later one's). A file
// whose frames start later is listed again with the span they take, once, at the start.
void MediaPlayer::Impl::check_timeline() {
    double first = 0, duration = 0;
    std::optional<EdlSpan> span;
    if (mpv_get_property(mpv.get(), "time-pos", MPV_FORMAT_DOUBLE, &first) >= 0 &&
        mpv_get_property(mpv.get(), "duration", MPV_FORMAT_DOUBLE, &duration) >= 0)
        span = edl_frame_span(string_property(mpv.get(), "file-format"), first, duration, kEdlRepeats);
    if (span && load(edl_repeat_url(path, kEdlRepeats, span))) {
        start = Start::remade;
        return;
    }
    hold_first_frame(false);
}

// Held, the movie waits on its first frame; let go, it is as paused as its owner asked.
void MediaPlayer::Impl::hold_first_frame(bool hold) {
    start = hold ? Start::checking : Start::playing;
    int flag = hold || paused ? 1 : 0;
    mpv_set_property(mpv.get(), "pause", MPV_FORMAT_FLAG, &flag);
}

Seen MediaPlayer::Impl::handle(const mpv_event& e) {
    switch (e.event_id) {
        case MPV_EVENT_FILE_LOADED: {
            // A file without a picture (sound only) never reports a size: do not wait for one.
            if (int64_property(mpv.get(), "current-tracks/video/id") < 0) return Seen::no_video;
            return take_natural_size();
        }
        case MPV_EVENT_PLAYBACK_RESTART:
            // Playback begins at the first frame (and again after each rewind).
            if (start == Start::checking)
                check_timeline();
            else if (start == Start::remade)
                hold_first_frame(false);
            return Seen::nothing;
        case MPV_EVENT_VIDEO_RECONFIG:
            map_mpv_windows();
            return take_natural_size();
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(e.data);
            return end->playlist_entry_id == entry ? Seen::file_ended : Seen::nothing;
        }
        case MPV_EVENT_PROPERTY_CHANGE:
            // mpv's X11 video output, when it closes, puts back Xlib's default error
            // handler, which ends the process on any protocol error; the program relies on
            // its own. mpv closes the output on its way into idle, before it says so here.
            if (std::string_view(static_cast<const mpv_event_property*>(e.data)->name) == "idle-active")
                XConnection::ignore_protocol_errors();
            return Seen::nothing;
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

void MediaPlayer::Impl::wait_for_natural_size() {
    const auto deadline = Clock::now() + kNaturalSizeWait;
    for (;;) {
        const std::chrono::duration<double> left = deadline - Clock::now();
        if (left.count() <= 0) {
            // Still opening (a slow share, a pipe not yet written): the size may come later.
            size_late = true;
            return;
        }
        const mpv_event* e = mpv_wait_event(mpv.get(), left.count());
        switch (handle(*e)) {
            case Seen::nothing:
                break;
            case Seen::natural_size:
            case Seen::no_video:
            case Seen::file_ended:  // missing or unplayable: the control keeps its size
                return;
        }
    }
}

// Qt gives the widget a new native window when it moves to another top-level window. mpv's
// own window lived inside the old one and went with it: the file starts again in the new one.
void MediaPlayer::Impl::window_changed() {
    const WId now = self.internalWinId();
    if (!mpv || window == 0 || now == 0 || now == window || file.isEmpty()) return;
    self.setFileName(file);
}

MediaPlayer::MediaPlayer(QWidget* parent) : QWidget(parent), impl_(std::make_unique<Impl>(*this)) {
    // mpv draws into a window of its own inside this widget's native window.
    setAttribute(Qt::WA_NativeWindow);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    impl_->mpv.reset(mpv_create());
    if (!impl_->mpv) return;  // out of memory: the control stays a black rectangle
    for (const MpvOption& o : kMpvOptions) mpv_set_option_string(impl_->mpv.get(), o.name, o.value);
    if (mpv_initialize(impl_->mpv.get()) < 0) {
        impl_->mpv.reset();
        return;
    }
    setVolume(impl_->volume);
    mpv_observe_property(impl_->mpv.get(), 0, "idle-active", MPV_FORMAT_FLAG);
    // Called on any of mpv's threads, possibly while the GUI thread is inside mpv: it only
    // posts an event, which the GUI thread answers by draining mpv's queue.
    mpv_set_wakeup_callback(
        impl_->mpv.get(),
        [](void* widget) {
            QCoreApplication::postEvent(static_cast<QObject*>(widget), new QEvent(wakeup_event_type()));
        },
        static_cast<QObject*>(this));
}

MediaPlayer::~MediaPlayer() {
    // Teardown order: (1) the wakeup callback is cleared, after which mpv calls it no more;
    // (2) the handle is destroyed, which stops playback and closes mpv's window while this
    // widget's native window, its parent, still exists (and resets Xlib's error handler,
    // so the program's own goes back); (3) QWidget then destroys the native window and
    // drops any wakeup events still queued for this object.
    if (!impl_->mpv) return;
    mpv_set_wakeup_callback(impl_->mpv.get(), nullptr, nullptr);
    impl_->mpv.reset();
    XConnection::ignore_protocol_errors();
}

bool MediaPlayer::Mute() const { return impl_->mute; }

void MediaPlayer::setMute(bool mute) {
    impl_->mute = mute;
    if (!impl_->mpv) return;
    int flag = mute ? 1 : 0;
    mpv_set_property(impl_->mpv.get(), "mute", MPV_FORMAT_FLAG, &flag);
}

std::int32_t MediaPlayer::Volume() const { return impl_->volume; }

void MediaPlayer::setVolume(std::int32_t hundredths_of_db) {
    impl_->volume = hundredths_of_db;
    if (!impl_->mpv) return;
    double v = mpv_volume_for(hundredths_of_db);
    mpv_set_property(impl_->mpv.get(), "volume", MPV_FORMAT_DOUBLE, &v);
}

bool MediaPlayer::AutoSize() const { return impl_->auto_size; }

void MediaPlayer::setAutoSize(bool on) { impl_->auto_size = on; }

QString MediaPlayer::FileName() const { return impl_->file; }

void MediaPlayer::setFileName(const QString& path) {
    mpv_handle* mpv = impl_->mpv.get();
    // Taken now rather than at construction, and before the new name is kept: the widget
    // may only now get its native window, or a new one after moving to another parent.
    const WId window = mpv && !path.isEmpty() ? winId() : 0;
    impl_->file = path;
    if (!mpv) return;
    // Whatever the file was, the previous one stops. An empty name plays nothing and the
    // control keeps the size it had; so does a file that is a list of other files, which
    // would be opened as such inside the repeat timeline. An absolute path can never be
    // taken for a protocol ("http://...", "av://...").
    impl_->entry = -1;
    impl_->size_late = false;
    const std::string absolute =
        path.isEmpty() ? std::string() : QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString();
    if (absolute.empty() || !is_movie_file_of_its_own(absolute)) {
        const char* stop[] = {"stop", nullptr};
        mpv_command(mpv, stop);
        return;
    }
    impl_->path = absolute;
    impl_->window = window;
    std::int64_t wid = static_cast<std::int64_t>(window);
    mpv_set_property(mpv, "wid", MPV_FORMAT_INT64, &wid);

    impl_->hold_first_frame(true);
    if (!impl_->load(edl_repeat_url(impl_->path, kEdlRepeats))) return;
    impl_->wait_for_natural_size();
}

bool MediaPlayer::Paused() const { return impl_->paused; }

void MediaPlayer::setPaused(bool paused) {
    impl_->paused = paused;
    // While the start holds the first frame, letting go applies the wish.
    if (!impl_->mpv || impl_->start != Impl::Start::playing) return;
    int flag = paused ? 1 : 0;
    mpv_set_property(impl_->mpv.get(), "pause", MPV_FORMAT_FLAG, &flag);
}

bool MediaPlayer::event(QEvent* e) {
    if (e->type() == wakeup_event_type()) {
        if (impl_->mpv) impl_->drain();
        return true;
    }
    if (e->type() == QEvent::WinIdChange) impl_->window_changed();
    if (e->type() == QEvent::Show) impl_->map_mpv_windows();
    return QWidget::event(e);
}

// A click on the movie is the movie's own: accepted here, it never reaches the parent.
void MediaPlayer::mousePressEvent(QMouseEvent* e) { e->accept(); }
void MediaPlayer::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }
void MediaPlayer::mouseDoubleClickEvent(QMouseEvent* e) { e->accept(); }
void MediaPlayer::mouseMoveEvent(QMouseEvent* e) { e->accept(); }
void MediaPlayer::wheelEvent(QWheelEvent* e) { e->accept(); }
void MediaPlayer::contextMenuEvent(QContextMenuEvent* e) { e->accept(); }

}  // namespace glimmerfen
