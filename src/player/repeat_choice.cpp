// The file's streams measured on a worker of their own (it reads the whole file), and the
// measurement taken back on the toolkit's thread, where the repeat is chosen with the first
// frame up (first_frame_hold.cpp).
#include <QCoreApplication>
#include <QEvent>
#include <thread>
#include <utility>

#include "media_player_impl.h"

namespace glimmerfen {
namespace {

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

}  // namespace

// A file set anew, or none: whatever is still being measured is for a file gone.
void MediaPlayer::Impl::forget_repeat() {
    ++repeat_generation;
    first_frame_up = false;
    streams.reset();
}

// The worker is never joined: a file on a share that hangs keeps it, not the control,
// and the process leaves it to the kernel when it ends.
void MediaPlayer::Impl::start_measuring() {
    std::thread([box = mailbox, file = path, generation = repeat_generation] {
        auto measured = measure_movie_streams(file);
        std::lock_guard hold(box->lock);
        if (box->target) QCoreApplication::postEvent(box->target, new StreamsMeasured(generation, std::move(measured)));
    }).detach();
}

bool MediaPlayer::Impl::take_streams(QEvent* e) {
    if (e->type() != StreamsMeasured::type()) return false;
    auto* measured = static_cast<StreamsMeasured*>(e);
    if (measured->generation != repeat_generation) return true;
    streams = std::move(measured->streams);
    if (first_frame_up && start == Start::checking) check_timeline();
    return true;
}

}  // namespace glimmerfen
