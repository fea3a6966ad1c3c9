#include "x11_idle_watch.h"

#include <algorithm>

#include "x11_idle_reader.h"

namespace glimmerfen {

namespace {

// A reading may come a little before the server's count reaches the time.
constexpr std::chrono::milliseconds kSlack{20};
// The longest single wait: a timer counts in 32 bits, and a long wait gains nothing.
constexpr std::chrono::milliseconds kLongestWait{60000};
// How long the reader's thread is given to end with the watch.
constexpr std::chrono::milliseconds kThreadEndBound{500};

}  // namespace

X11IdleWatch::X11IdleWatch(QObject* parent) : IdleWatch(parent), thread_(new QThread), reader_(new X11IdleReader) {
    reader_->moveToThread(thread_);
    // The reader closes its connection on its own thread once that thread's loop has ended.
    connect(thread_, &QThread::finished, reader_, &QObject::deleteLater);
    connect(this, &X11IdleWatch::read_requested, reader_, &X11IdleReader::read);
    connect(reader_, &X11IdleReader::idle_time, this, &X11IdleWatch::idle_time_read);
    connect(reader_, &X11IdleReader::unavailable, this, &IdleWatch::failed);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &X11IdleWatch::read_requested);
}

X11IdleWatch::~X11IdleWatch() {
    disconnect(reader_, nullptr, this, nullptr);
    thread_->quit();
    if (thread_->wait(kThreadEndBound)) delete thread_;
}

void X11IdleWatch::start(std::chrono::milliseconds after) {
    after_ = after;
    thread_->start();
    emit read_requested();
}

void X11IdleWatch::idle_time_read(qulonglong idle_ms) {
    if (fired_) {
        // A count smaller than the last: input (or a reset) since, and a new idle period.
        if (idle_ms < last_idle_ms_) fired_ = false;
    } else if (idle_ms + kSlack.count() >= static_cast<unsigned long long>(after_.count())) {
        fired_ = true;
        emit idle();
    }
    last_idle_ms_ = idle_ms;
    if (fired_) {
        // Only to see that input came, so that the next idle period counts afresh: any look
        // sooner than a whole period finds the count below the last one.
        timer_.start(std::clamp(after_ / 2, kSlack, kLongestWait));
    } else {
        const auto remaining = after_ - std::chrono::milliseconds(idle_ms);
        timer_.start(std::clamp(remaining, kSlack, kLongestWait));
    }
}

}  // namespace glimmerfen
