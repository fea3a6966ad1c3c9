// The file's streams measured on a worker of their own (it reads the whole file), and the
// measurement taken back on the toolkit's thread, where the repeat is chosen with the first
// frame up (first_frame_hold.cpp).
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <fcntl.h>
#include <pthread.h>

#include <chrono>
#include <thread>
#include <utility>

#include "media_player_impl.h"
#include "mpv_properties.h"

namespace glimmerfen {
namespace {

// How long the first frame may wait for the measurement once it is up. A clip of some tens
// of megabytes in the page cache is read through in 10-60 ms (more on a loaded machine); a
// whole film, or a file on a slow share, takes seconds to minutes, and a still picture that
// long looks like a hang. Past this, the file plays on as one that cannot be measured,
// rewound by loop-file: one seam of some 15-20 ms a pass against a start that never comes.
// A third of a second still passes for the time a movie takes to open.
constexpr auto kMeasureWait = std::chrono::milliseconds(300);

struct StreamsMeasured : QEvent {
    StreamsMeasured(std::uint64_t of, std::optional<MovieStreams> what)
        : QEvent(type()), generation(of), streams(std::move(what)) {}
    static QEvent::Type type() {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }
    std::uint64_t generation;
    std::optional<MovieStreams> streams;
};

// The reply number of mpv's reports of "eof-reached", watched while a file rewinds by bytes.
constexpr std::uint64_t kEndReached = 0x676c656f;

}  // namespace

// A file set anew, or none: whatever is still being measured is for a file gone, and its
// worker stops reading.
void MediaPlayer::Impl::forget_repeat() {
    ++repeat_generation;
    first_frame_up = false;
    streams.reset();
    if (measuring_cancelled) measuring_cancelled->store(true);
    measuring_cancelled.reset();
    forget_end();
}

// A raw stream's packets carry no times, and mpv's rewind to time zero fails on it (the
// file then plays once); a seek to a share of the file goes by bytes, and the first byte is
// where the stream starts. So the file, loaded again to stay open at its end (repeat_load),
// is rewound from here when mpv says it got there. False where mpv does not report it.
bool MediaPlayer::Impl::watch_end() {
    rewinds_by_bytes = mpv_observe_property(mpv.get(), kEndReached, "eof-reached", MPV_FORMAT_FLAG) >= 0;
    return rewinds_by_bytes;
}

void MediaPlayer::Impl::forget_end() {
    if (rewinds_by_bytes && mpv) mpv_unobserve_property(mpv.get(), kEndReached);
    rewinds_by_bytes = false;
}

void MediaPlayer::Impl::end_reached(const mpv_event_property& p) {
    if (!rewinds_by_bytes || p.format != MPV_FORMAT_FLAG || !*static_cast<const int*>(p.data)) return;
    const char* args[] = {"seek", "0", "absolute-percent", "exact", nullptr};
    requests->command(args, "動画が繰り返されません。");
}

// The worker is never joined: a file on a share that hangs keeps it, not the control,
// and the process leaves it to the kernel when it ends. It reads a second descriptor of the
// checked file, as mpv reads the first: the bytes measured are the bytes played, whatever
// has been renamed over the file's name since, and the worker opens nothing.
void MediaPlayer::Impl::start_measuring() {
    // A duplicate is made at once, whatever the file system: it only counts the open file
    // once more.
    UniqueFd file(::fcntl(movie.get(), F_DUPFD_CLOEXEC, 0));
    if (!file) {
        streams.emplace(std::nullopt);  // as a file that cannot be measured
        return;
    }
    measuring_cancelled = std::make_shared<std::atomic<bool>>(false);
    std::thread([box = mailbox, file = std::move(file), generation = repeat_generation,
                 cancelled = measuring_cancelled]() mutable {
        // Named for what it reads, where a thread list shows one stuck on a file.
        pthread_setname_np(pthread_self(), "movie-streams");
        auto measured = measure_movie_streams(std::move(file), *cancelled);
        std::lock_guard hold(box->lock);
        if (box->target && !cancelled->load())
            QCoreApplication::postEvent(box->target, new StreamsMeasured(generation, std::move(measured)));
    }).detach();
}

// The first frame is up and the measurement is not: it has kMeasureWait to come. After
// that it is forgotten, and would the file be switched to a timeline later, the switch
// would show as a seam of its own.
void MediaPlayer::Impl::wait_for_streams() {
    QTimer::singleShot(kMeasureWait, &self, [this, generation = repeat_generation] {
        if (generation != repeat_generation || start != Start::checking || streams) return;
        forget_repeat();
        streams.emplace(std::nullopt);  // as a file that cannot be measured
        check_timeline();
    });
}

bool MediaPlayer::Impl::take_streams(QEvent* e) {
    if (e->type() != StreamsMeasured::type()) return false;
    auto* measured = static_cast<StreamsMeasured*>(e);
    if (measured->generation != repeat_generation) return true;
    streams = std::move(measured->streams);
    measuring_cancelled.reset();
    if (first_frame_up && start == Start::checking) check_timeline();
    return true;
}

}  // namespace glimmerfen
