#include "media_player.h"

#include <mpv/client.h>

#include <QBackingStore>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QWheelEvent>
#include <future>
#include <string>

#include "early_movie.h"
#include "platform/frame_renderer_choice.h"
#include "platform/movie_file_path.h"
#include "media_player_impl.h"
#include "mpv_handle.h"
#include "mpv_properties.h"
#include "mpv_volume.h"
#include "platform/server_background.h"
#include "platform/user_message.h"
#include "render_updates.h"
#include "platform/windowing_system.h"

namespace glimmerfen {
namespace {

QEvent::Type wakeup_event_type() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace

// On X11 mpv draws into a window of its own inside the widget's native window; a Wayland
// compositor has no such foreign child windows, and the widget paints the frames itself.

MediaPlayer::MediaPlayer(QWidget* parent) : MediaPlayer(parent, {}) {}

MediaPlayer::MediaPlayer(QWidget* parent, std::span<const MpvOption> more_options)
    : QWidget(parent), impl_(std::make_unique<Impl>(*this)) {
    const bool in_memory = on_wayland();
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
    connect(&impl_->start_wait, &QTimer::timeout, this, [this] { impl_->settle(); });
    // The saver's movie may have been started before the toolkit, with a handle of its own.
    if (!in_memory && more_options.empty()) impl_->early = EarlyMovie::take();
    if (impl_->early) {
        impl_->making = impl_->early->take_handle();
        return;
    }
    // The display is asked here, on the toolkit's thread, before mpv is made on its own.
    impl_->making = std::async(std::launch::async, make_mpv, in_memory, in_memory || direct_gl_possible(),
                               std::vector<MpvOption>(more_options.begin(), more_options.end()));
}

// The handle once made, with the control's own settings applied to it. The volume and mute
// set before then were only kept.
mpv_handle* MediaPlayer::Impl::ready() {
    if (!making.valid()) return mpv.get();
    mpv = making.get();
    if (!mpv) return nullptr;
    requests.emplace(mpv.get());
    if (in_memory) make_renderer();
    apply_volume();
    apply_mute();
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
    const RendererWish wish = renderer_wish_of_environment();
    if (gl_renderer_tried(wish, kDriFolder)) gl = GlFrameRenderer::make(mpv.get(), &self, wish);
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
    if (!accepted({"mpv_render_context_create", frames->error()}, "動画は表示されません（音は再生されます）。"))
        frames.reset();  // no picture, still the sound
}

void MediaPlayer::Impl::apply_volume() {
    requests->set_double("volume", mpv_volume_for(volume), "音量が設定のとおりになりません。");
}

void MediaPlayer::Impl::apply_mute() {
    requests->set_flag("mute", mute, mute ? "音が消えません。" : "音が出ません。");
}

void MediaPlayer::Impl::stop() {
    const char* args[] = {"stop", nullptr};
    requests->command(args, "前の動画が止まりません。");
}

MediaPlayer::~MediaPlayer() {
    // Teardown order: (1) the wakeup callback is cleared, after which mpv calls it no more;
    // (2) the handle is destroyed, which stops playback and closes mpv's window while this
    // widget's native window, its parent, still exists (mpv puts Xlib's default error
    // handler back as it closes, which the program's X11 layer turns into its own); (3) QWidget then destroys the native window and
    // drops any wakeup events still queued for this object. A handle never used has no
    // window and no callback: it is closed as soon as it is made.
    {
        // No measurement is posted to a control that is going, and its worker stops reading.
        std::lock_guard hold(impl_->mailbox->lock);
        impl_->mailbox->target = nullptr;
    }
    // Before the handle goes: an early start still checking its file then never uses it.
    impl_->early.reset();
    impl_->forget_repeat();
    if (impl_->making.valid()) impl_->making.get();
    if (!impl_->mpv) return;
    mpv_set_wakeup_callback(impl_->mpv.get(), nullptr, nullptr);
    impl_->gl.reset();  // a render context goes before its handle, and its viewport with it
    impl_->viewport = nullptr;
    impl_->surface.reset();
    impl_->frames.reset();
    impl_->mpv.reset();
}

bool MediaPlayer::Mute() const { return impl_->mute; }

void MediaPlayer::setMute(bool mute) {
    impl_->mute = mute;
    if (impl_->mpv) impl_->apply_mute();
}

std::int32_t MediaPlayer::Volume() const { return impl_->volume; }

void MediaPlayer::setVolume(std::int32_t hundredths_of_db) {
    impl_->volume = hundredths_of_db;
    if (impl_->mpv) impl_->apply_volume();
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
    // In a window the toolkit does not paint, the X server shows the picture's black until
    // mpv's own window is up: the viewport covers every part of the player that is seen.
    if (window != 0 && impl_->viewport && !updatesEnabled()) fill_by_server(*impl_->viewport, Qt::black);
    impl_->file = path;
    const std::uint64_t ticket = impl_->begin_start();
    // A measurement still running is for the file before: its worker stops reading.
    impl_->forget_repeat();
    // An empty name plays nothing and the control keeps the size it had. An absolute path
    // can never be taken for a protocol ("http://...", "av://...").
    const std::string absolute = movie_file_path(path);
    if (!mpv || absolute.empty()) {
        impl_->early.reset();
        if (mpv) impl_->stop();
        impl_->settle_soon();
        return;
    }
    // The saver's file, loading since before the toolkit started: its window moves in here.
    if (impl_->early && window != 0 && impl_->viewport && impl_->early->absolute_path() == absolute) {
        impl_->continue_early_start(window);
        return;
    }
    impl_->early.reset();
    impl_->window = window;
    impl_->early_host = 0;
    // Whatever the file is, the previous one stops once the check has answered: a file that
    // is a list of other files (which would be opened as such inside the repeat timeline)
    // or that cannot be read plays nothing (natural_size_wait.cpp).
    impl_->opener.open(absolute, ticket);
}

bool MediaPlayer::Paused() const { return impl_->paused; }

void MediaPlayer::setPaused(bool paused) {
    impl_->paused = paused;
    // While the start holds the first frame, letting go applies the wish.
    if (!impl_->mpv || impl_->start != Impl::Start::playing) return;
    impl_->set_pause(paused);
}

bool MediaPlayer::event(QEvent* e) {
    if (e->type() == EarlyMovieLoaded::kind()) {
        impl_->early_loaded(static_cast<EarlyMovieLoaded&>(*e));
        return true;
    }
    if (e->type() == MovieOpened::kind()) {
        impl_->opened(static_cast<MovieOpened&>(*e));
        return true;
    }
    if (e->type() == wakeup_event_type()) {
        if (impl_->mpv) impl_->drain();
        return true;
    }
    if (impl_->take_streams(e)) return true;
    if (e->type() == render_update_event_type()) {
        // On GL, drawn at the surface's next update where it is seen; in memory, rendered when painted,
        // and painted only while the control is on the screen.
        if (impl_->gl && impl_->gl->frame_waiting()) impl_->gl->draw_soon();
        if (impl_->frames && impl_->frames->frame_waiting()) {
            impl_->frame_due = true;
            if (!impl_->draw_on_own_surface()) update();
        }
        return true;
    }
    switch (e->type()) {
        case QEvent::WinIdChange:
            if (!impl_->viewport) impl_->window_changed();
            break;
        case QEvent::Show:
            impl_->map_mpv_windows();
            impl_->watch_exposure();
            break;
        case QEvent::Hide:
            impl_->surface.reset();  // the window's surface goes as it hides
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
    if (watched == impl_->exposure_watched) {
        if (e->type() == QEvent::Expose) impl_->draw_on_own_surface();
    } else if (watched == impl_->viewport) {
        if (e->type() == QEvent::WinIdChange) impl_->window_changed();
    } else if (e->type() == QEvent::Resize || e->type() == QEvent::Move) {
        impl_->place_viewport();
    }
    return QWidget::eventFilter(watched, e);
}

void MediaPlayer::paintEvent(QPaintEvent* e) {
    SoftwareFrameRenderer* frames = impl_->frames.get();
    if (!frames) return;  // the background is the picture's black
    // The movie's own surface lies over this part of the window.
    if (impl_->surface) return;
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
