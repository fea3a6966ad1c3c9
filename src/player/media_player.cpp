#include "media_player.h"

#include <mpv/client.h>
#include <xcb/xcb.h>

#include <QBackingStore>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>
#include <string_view>
#include <vector>

#include "edl_repeat.h"
#include "frame_renderer_choice.h"
#include "gl_frame_renderer.h"
#include "movie_head.h"
#include "mpv_options.h"
#include "mpv_volume.h"
#include "picture_crop.h"
#include "platform/user_message.h"
#include "render_updates.h"
#include "software_frame_renderer.h"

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

// mpv_create and mpv_initialize load the codecs and start mpv's threads, some 10-15 ms that
// need nothing of the widget: they run on a thread of their own while the window is built.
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

xcb_connection_t* toolkit_xcb() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

void set_double(mpv_handle* mpv, const char* name, double value) {
    mpv_set_property(mpv, name, MPV_FORMAT_DOUBLE, &value);
}

// The part of `w`'s rectangle that its ancestors, up to its window, leave to be seen; in
// `w`'s coordinates.
QRect visible_part(const QWidget& w) {
    QRect seen = w.rect();
    QPoint origin;  // w's top-left corner in the ancestor's coordinates
    for (const QWidget* a = &w; !a->isWindow() && a->parentWidget(); a = a->parentWidget()) {
        origin += a->pos();
        seen &= QRect(-origin, a->parentWidget()->size());
    }
    return seen;
}

// Whether GL can be hardware accelerated on this X server: only through direct rendering,
// which needs the server's DRI3 or DRI2 (Mesa's drivers) or NV-GLX (NVIDIA's). Without any,
// GL is software rendering, which mpv's gpu output refuses after it has loaded and started
// the whole GL stack to find out (about 50 MB at its peak).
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

// What an event meant for a caller that waits for the current file's natural size.
enum class Seen { nothing, natural_size, no_video, file_ended };

}  // namespace

struct MediaPlayer::Impl {
    explicit Impl(MediaPlayer& owner) : self(owner) {}

    MediaPlayer& self;
    // Until the first use that needs mpv, the handle is still being made.
    std::future<MpvHandle> making;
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
    // On X11, mpv's window lives in this one, which covers only the visible part of the
    // player: the rest of a rectangle that reaches past the screen is never drawn. On
    // Wayland with GL, the GL surface's widget plays this part.
    QWidget* viewport = nullptr;
    // The ancestors whose size or place changes what is visible.
    std::vector<QPointer<QWidget>> watched;
    bool cropped = false;
    // Where mpv cannot have a window of its own: the frames it draws onto a GL surface of
    // the control's, or (on software GL) renders into memory. Declared after the handle, so
    // they go first.
    std::unique_ptr<GlFrameRenderer> gl;
    std::unique_ptr<SoftwareFrameRenderer> frames;
    bool in_memory = false;
    bool frame_due = false;

    mpv_handle* ready();
    Seen handle(const mpv_event& e);
    Seen take_natural_size();
    bool load(const std::string& url);
    void check_timeline();
    void hold_first_frame(bool hold);
    bool take_container_size();
    void resize_now(const QSize& size);
    void drain();
    void wait_for_natural_size();
    void window_changed();
    void map_mpv_windows();
    void watch_ancestors();
    void place_viewport();
    void apply_crop();
    void make_renderer();
    bool drawn_here() const { return gl || frames; }
};

void MediaPlayer::Impl::watch_ancestors() {
    for (const QPointer<QWidget>& a : watched)
        if (a) a->removeEventFilter(&self);
    watched.clear();
    for (QWidget* a = self.parentWidget(); a; a = a->isWindow() ? nullptr : a->parentWidget()) {
        a->installEventFilter(&self);
        watched.emplace_back(a);
    }
}

// The viewport's native window takes its place at once, also while hidden (see resize_now):
// mpv reads the size of the window it draws in from the X server.
void MediaPlayer::Impl::place_viewport() {
    if (!viewport) return;
    QRect seen = visible_part(self);
    // A native window cannot be empty: a player wholly out of sight keeps one pixel of it.
    if (seen.isEmpty()) seen = QRect(0, 0, 1, 1);
    if (viewport->geometry() != seen) {
        viewport->setGeometry(seen);
        if (QWindow* native = viewport->windowHandle()) native->setGeometry(seen);
    }
    apply_crop();
}

// Where the viewport is the whole rectangle, mpv stretches the picture to its window
// (keepaspect off), as it always did. Otherwise it draws the picture at the whole
// rectangle's size and place, of which its window shows the visible part.
void MediaPlayer::Impl::apply_crop() {
    if (!mpv || !viewport) return;
    const QRect seen = viewport->geometry();
    const bool crop = seen != self.rect();
    if (crop) {
        // The size the output draws: after the filters, so a rotated picture counts as turned.
        std::int64_t w = int64_property(mpv.get(), "video-out-params/dw");
        std::int64_t h = int64_property(mpv.get(), "video-out-params/dh");
        if (w <= 0 || h <= 0) {
            w = int64_property(mpv.get(), "video-params/dw");
            h = int64_property(mpv.get(), "video-params/dh");
            if (int64_property(mpv.get(), "video-params/rotate") % 180 == 90) std::swap(w, h);
        }
        if (w > 0 && h > 0) {
            const PictureCrop c = picture_crop(self.size(), seen, QSize(int(w), int(h)));
            set_double(mpv.get(), "video-scale-x", c.scale_x);
            set_double(mpv.get(), "video-scale-y", c.scale_y);
            set_double(mpv.get(), "video-pan-x", c.pan_x);
            set_double(mpv.get(), "video-pan-y", c.pan_y);
        }
    }
    if (crop != cropped) {
        cropped = crop;
        int keep = crop ? 1 : 0;
        mpv_set_property(mpv.get(), "keepaspect", MPV_FORMAT_FLAG, &keep);
    }
}

// mpv now and then leaves the window it makes inside ours unmapped when it was set up while
// ours was not yet on the screen (seen under Xvfb in about one start in ten): the movie then
// never shows. Mapping mpv's windows is harmless where they are mapped already.
//
// mpv may destroy a window of its own at any moment (it tries one output, drops it and takes
// the next), so a child listed here can be gone when it is mapped. The requests go through
// the toolkit's XCB connection and their errors are collected and dropped: through Xlib they
// would reach whatever error handler the process has just then, and between two of mpv's
// outputs that is Xlib's default, which ends the process.
void MediaPlayer::Impl::map_mpv_windows() {
    xcb_connection_t* c = toolkit_xcb();
    if (!c || window == 0) return;
    xcb_generic_error_t* error = nullptr;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(c, xcb_query_tree(c, static_cast<xcb_window_t>(window)), &error);
    std::free(error);
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    std::vector<xcb_void_cookie_t> maps;
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        maps.push_back(xcb_map_window_checked(c, children[i]));
    std::free(tree);
    for (const xcb_void_cookie_t& m : maps) std::free(xcb_request_check(c, m));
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

// Qt gives the widget a new native window when it moves to another top-level window. mpv's
// own window lived inside the old one and went with it: the file starts again in the new one.
void MediaPlayer::Impl::window_changed() {
    const WId now = viewport ? viewport->internalWinId() : self.internalWinId();
    if (!mpv || window == 0 || now == 0 || now == window || file.isEmpty()) return;
    self.setFileName(file);
}

// On X11 mpv draws into a window of its own inside the widget's native window; a Wayland
// compositor has no such foreign child windows, and the widget paints the frames itself.
static bool frames_in_memory() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

MediaPlayer::MediaPlayer(QWidget* parent) : QWidget(parent), impl_(std::make_unique<Impl>(*this)) {
    const bool in_memory = frames_in_memory();
    if (!in_memory) setAttribute(Qt::WA_NativeWindow);
    // Every frame covers the whole control: nothing under it needs painting first.
    if (in_memory) setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(!in_memory);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    if (!in_memory) {
        impl_->viewport = new QWidget(this);
        impl_->viewport->setAttribute(Qt::WA_NativeWindow);
        impl_->viewport->setAutoFillBackground(true);
        impl_->viewport->setPalette(black);
        impl_->viewport->installEventFilter(this);
        impl_->watch_ancestors();
    }

    impl_->in_memory = in_memory;
    // The display is asked here, on the toolkit's thread, before mpv is made on its own.
    impl_->making = std::async(std::launch::async, make_mpv, in_memory, in_memory || direct_gl_possible());
}

// The handle once made, with the control's own settings applied to it. The volume and mute
// set before then were only kept.
mpv_handle* MediaPlayer::Impl::ready() {
    if (!making.valid()) return mpv.get();
    mpv = making.get();
    if (!mpv) return nullptr;
    if (in_memory) make_renderer();
    double v = mpv_volume_for(volume);
    mpv_set_property(mpv.get(), "volume", MPV_FORMAT_DOUBLE, &v);
    int flag = mute ? 1 : 0;
    mpv_set_property(mpv.get(), "mute", MPV_FORMAT_FLAG, &flag);
    // Called on any of mpv's threads, possibly while the GUI thread is inside mpv: it only
    // posts an event, which the GUI thread answers by draining mpv's queue.
    mpv_set_wakeup_callback(
        mpv.get(),
        [](void* widget) {
            QCoreApplication::postEvent(static_cast<QObject*>(widget), new QEvent(wakeup_event_type()));
        },
        static_cast<QObject*>(&self));
    return mpv.get();
}

// libmpv's GL renderer where the GPU draws, its software renderer otherwise (a GL driver
// that rasterises on the CPU costs several times the software renderer's CPU). The driver
// is asked only where a GPU can be reached at all. A GL renderer forced by the environment
// that cannot be made leaves no picture (the sound still plays) rather than quietly
// becoming the other.
void MediaPlayer::Impl::make_renderer() {
    const RendererWish wish = renderer_wish(std::getenv("GLIMMERFEN_RENDERER"));
    const bool try_gl =
        wish == RendererWish::gl || (wish == RendererWish::automatic && render_node_reachable("/dev/dri"));
    if (try_gl) gl = GlFrameRenderer::make(mpv.get(), &self, wish);
    if (gl) {
        // Only the visible part of the player is a GL surface, as on X11 it is mpv's
        // window: a surface reaching past its window would show on a neighbouring output.
        viewport = gl->view();
        watch_ancestors();
        place_viewport();
        return;
    }
    if (wish == RendererWish::gl) {
        tell_user("GLIMMERFEN_RENDERER=gl が指定されていますが、GL で動画を描けません。動画は表示されません。");
        return;
    }
    frames = std::make_unique<SoftwareFrameRenderer>(mpv.get(), &self);
    if (!frames->ok()) frames.reset();  // no picture, still the sound
}

MediaPlayer::~MediaPlayer() {
    // Teardown order: (1) the wakeup callback is cleared, after which mpv calls it no more;
    // (2) the handle is destroyed, which stops playback and closes mpv's window while this
    // widget's native window, its parent, still exists (mpv puts Xlib's default error
    // handler back as it closes, which the program's X11 layer turns into its own); (3) QWidget then destroys the native window and
    // drops any wakeup events still queued for this object. A handle never used has no
    // window and no callback: it is closed as soon as it is made.
    if (impl_->making.valid()) impl_->making.get();
    if (!impl_->mpv) return;
    mpv_set_wakeup_callback(impl_->mpv.get(), nullptr, nullptr);
    impl_->gl.reset();  // a render context goes before its handle, and its viewport with it
    impl_->viewport = nullptr;
    impl_->frames.reset();
    impl_->mpv.reset();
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
    mpv_handle* mpv = impl_->ready();
    // Taken now rather than at construction, and before the new name is kept: the widget
    // may only now get its native window, or a new one after moving to another parent.
    const bool own_window = mpv && !path.isEmpty() && !impl_->drawn_here();
    if (own_window) impl_->place_viewport();
    const WId window = own_window ? (impl_->viewport ? impl_->viewport->winId() : winId()) : 0;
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
    if (!impl_->drawn_here()) {
        std::int64_t wid = static_cast<std::int64_t>(window);
        mpv_set_property(mpv, "wid", MPV_FORMAT_INT64, &wid);
    }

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
    if (e->type() == render_update_event_type()) {
        // On GL, drawn at the surface's next update where it is seen; in memory, rendered when painted,
        // and painted only while the control is on the screen.
        if (impl_->gl && impl_->gl->frame_waiting()) impl_->gl->draw_soon();
        if (impl_->frames && impl_->frames->frame_waiting()) {
            impl_->frame_due = true;
            update();
        }
        return true;
    }
    switch (e->type()) {
        case QEvent::WinIdChange:
            if (!impl_->viewport) impl_->window_changed();
            break;
        case QEvent::Show:
            impl_->map_mpv_windows();
            break;
        case QEvent::ParentChange:
            impl_->watch_ancestors();
            impl_->place_viewport();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            impl_->place_viewport();
            break;
        default:
            break;
    }
    return QWidget::event(e);
}

bool MediaPlayer::eventFilter(QObject* watched, QEvent* e) {
    if (watched == impl_->viewport) {
        if (e->type() == QEvent::WinIdChange) impl_->window_changed();
    } else if (e->type() == QEvent::Resize || e->type() == QEvent::Move) {
        impl_->place_viewport();
    }
    return QWidget::eventFilter(watched, e);
}

void MediaPlayer::paintEvent(QPaintEvent* e) {
    SoftwareFrameRenderer* frames = impl_->frames.get();
    if (!frames) return;  // the background is the picture's black
    // A new frame repaints the whole control: mpv renders it straight into the window's
    // pixels, which the toolkit hands to the compositor. Anything painted above the movie (a
    // caption) is painted after it.
    QBackingStore* store = backingStore();
    auto* window_pixels = store ? dynamic_cast<QImage*>(store->paintDevice()) : nullptr;
    const QRect area(mapTo(window(), QPoint(0, 0)), size());
    if (window_pixels && window_pixels->devicePixelRatio() == 1 && (QRegion(rect()) - e->region()).isEmpty() &&
        frames->render_into(*window_pixels, area)) {
        impl_->frame_due = true;  // a later partial repaint renders the frame again, apart
        return;
    }
    if (impl_->frame_due || frames->frame().size() != size()) {
        impl_->frame_due = false;
        frames->render(size());
    }
    QPainter painter(this);
    if (frames->frame().isNull()) {
        painter.fillRect(e->rect(), Qt::black);
        return;
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Only what the toolkit asks for: the parts a caption or another window left uncovered.
    for (const QRect& r : e->region()) painter.drawImage(r.topLeft(), frames->frame(), r);
}

// A click on the movie is the movie's own: accepted here, it never reaches the parent.
void MediaPlayer::mousePressEvent(QMouseEvent* e) { e->accept(); }
void MediaPlayer::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }
void MediaPlayer::mouseDoubleClickEvent(QMouseEvent* e) { e->accept(); }
void MediaPlayer::mouseMoveEvent(QMouseEvent* e) { e->accept(); }
void MediaPlayer::wheelEvent(QWheelEvent* e) { e->accept(); }
void MediaPlayer::contextMenuEvent(QContextMenuEvent* e) { e->accept(); }

}  // namespace glimmerfen
