#pragma once
// The movie player's state behind MediaPlayer, for the player's own sources only. Its work
// is kept one concern to a file:
//   media_player.cpp       the widget: making, settings, events, painting, the renderers
//   first_frame_hold.cpp   loading a file, and its start held on the first frame
//   natural_size_wait.cpp  mpv's events, the checked file handed over, its natural size
//   repeat_choice.cpp      the file's streams measured off this thread, and its repeat chosen
//   mpv_window.cpp         mpv's window and the visible part of the player it shows
//   own_surface.cpp        on Wayland, the software renderer's frames on a surface of their own
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "early_movie.h"
#include "gl_frame_renderer.h"
#include "media_player.h"
#include "movie_opener.h"
#include "movie_streams.h"
#include "movie_surface.h"
#include "mpv_answer.h"
#include "mpv_handle.h"
#include "mpv_requests.h"
#include "software_frame_renderer.h"

namespace glimmerfen {

struct MediaPlayer::Impl {
    explicit Impl(MediaPlayer& owner) : self(owner), opener(&owner) {}

    // What an event meant for the start of the current file.

    MediaPlayer& self;
    // Until the first use that needs mpv, the handle is still being made.
    std::future<MpvHandle> making;
    MpvHandle mpv;
    // Everything the player asks of mpv's core once the handle is made, but the X11 window's
    // own settings, which need mpv's answer before the file loads.
    std::optional<MpvRequests> requests;
    bool mute = false;
    std::int32_t volume = -10000;
    bool auto_size = true;
    bool paused = false;
    QString file;
    // The file set last as mpv opens it: a path that reopens `movie`, the descriptor of the
    // file as it was checked (movie_head.h). It is first played itself and waits paused on
    // its first frame until its streams are measured (for a moment at most); a timeline
    // made from them then waits for its own first frame.
    std::string path;
    enum class Start { playing, checking, remade } start = Start::playing;
    // The file set last is checked off this thread; results for an older ticket are stale.
    MovieOpener opener;
    std::uint64_t ticket = 0;
    UniqueFd movie;
    // The size last told to the owner for this file, whether it was the picture's own, and
    // whether the start is over. While
    // only the container's size has been told, the size the control had comes back if the
    // start ends without a picture.
    QSize told;
    QSize had;
    bool only_container_told = false;
    bool natural_told = false;
    bool settled = true;
    QTimer start_wait;
    // The measuring of the file set last: which one (measurements of earlier files are
    // stale), whether its first frame is up, what the measurement said, and the flag that
    // stops the worker reading once the measurement is no longer wanted.
    std::uint64_t repeat_generation = 0;
    bool first_frame_up = false;
    std::optional<std::optional<MovieStreams>> streams;
    std::shared_ptr<std::atomic<bool>> measuring_cancelled;
    // The file plays on at its end and is rewound from here when mpv says it got there
    // (RepeatPlan::Way::by_bytes).
    bool rewinds_by_bytes = false;
    // Where a measurement is posted: the worker posts under the lock, and the control
    // clears the target under it before it goes.
    struct Mailbox {
        explicit Mailbox(QObject* to) : target(to) {}
        std::mutex lock;
        QObject* target;
    };
    std::shared_ptr<Mailbox> mailbox = std::make_shared<Mailbox>(&self);
    // The playlist entry of the file set last; events of an entry it replaced are stale.
    std::int64_t entry = -1;
    // The native window mpv was last given to draw in.
    WId window = 0;
    // The saver's start begun before the toolkit (early_movie.h), until its result is in;
    // and while mpv draws in that start's window, the player's window it was moved into.
    std::unique_ptr<EarlyMovie> early;
    WId early_host = 0;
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
    // The software renderer's frames on a subsurface of the window (movie_surface.h), made
    // once the window has a surface; until then, or where it cannot be made, they are painted.
    std::unique_ptr<MovieSurface> surface;
    // The window whose exposure makes the movie's surface (own_surface.cpp).
    QPointer<QWindow> exposure_watched;

    // media_player.cpp
    mpv_handle* ready();
    void make_renderer();
    void apply_volume();
    void apply_mute();
    void stop();
    bool drawn_here() const { return gl || frames; }

    // first_frame_hold.cpp
    void load(const std::string& url, const std::string& options, std::function<void(int error)> refused);
    void check_timeline();
    void hold_first_frame(bool hold);
    void set_pause(bool on);

    // repeat_choice.cpp
    void forget_repeat();
    void start_measuring();
    void wait_for_streams();
    bool take_streams(QEvent* e);  // true when it was the measurement
    bool watch_end();
    void forget_end();
    void end_reached(const mpv_event_property& p);

    // natural_size_wait.cpp
    // A new file's start: earlier checks and events are stale from now on. Its ticket.
    std::uint64_t begin_start();
    void opened(MovieOpened& checked);
    void continue_early_start(WId host);
    void early_loaded(EarlyMovieLoaded& loaded);
    void settle();
    void settle_soon();
    void handle(const mpv_event& e);
    void take_natural_size();
    void take_container_size();
    void tell_size(const QSize& size);
    void resize_now(const QSize& size);
    void drain();

    // mpv_window.cpp
    void window_changed();
    void host_early_window();
    void map_mpv_windows();
    void watch_ancestors();
    void place_viewport();
    void apply_crop();
    // The part of the player its window shows, in the player's coordinates.
    QRect shown_part() const;

    // own_surface.cpp
    // The waiting frame drawn on the movie's own surface (made now if need be); false where
    // there is none, and the frame is painted instead.
    bool draw_on_own_surface();
    void place_own_surface();
    void watch_exposure();
};

}  // namespace glimmerfen
