#include "movie_opener.h"

#include <QCoreApplication>
#include <mutex>
#include <thread>

#include "movie_head.h"
#include "platform/process_end.h"

namespace glimmerfen {

MovieOpened::MovieOpened(std::uint64_t t, UniqueFd f) : QEvent(kind()), ticket(t), fd(std::move(f)) {}

QEvent::Type MovieOpened::kind() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Shared with the threads: the receiver is read and cleared under the lock, so no event is
// posted to an object that is being destroyed.
struct MovieOpener::Line {
    std::mutex m;
    QObject* receiver = nullptr;
    int running = 0;
};

MovieOpener::MovieOpener(QObject* receiver) : line_(std::make_shared<Line>()) { line_->receiver = receiver; }

MovieOpener::~MovieOpener() {
    std::lock_guard lock(line_->m);
    line_->receiver = nullptr;
    if (line_->running > 0) note_thread_left_behind();
}

void MovieOpener::open(const std::string& path, std::uint64_t ticket) {
    {
        std::lock_guard lock(line_->m);
        ++line_->running;
    }
    std::thread([line = line_, path, ticket] {
        UniqueFd fd = open_checked_movie(path);
        std::lock_guard lock(line->m);
        --line->running;
        if (line->receiver) QCoreApplication::postEvent(line->receiver, new MovieOpened(ticket, std::move(fd)));
    }).detach();
}

}  // namespace glimmerfen
