#include "termination_signals.h"

#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "process_end.h"

namespace glimmerfen {
namespace {

int g_write_fd = -1;
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Async-signal-safe: only write() the signal number to the self-pipe.
void on_signal(int number) {
    if (g_write_fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        [[maybe_unused]] ssize_t ignored = ::write(g_write_fd, &byte, 1);
    }
}

sigset_t kept_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals) sigaddset(&set, s);
    return set;
}

}  // namespace

void hold_termination_signals() {
    sigset_t held = kept_signals();
    pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

namespace {

// Waits up to `bound` for one of the held signals, and takes it: true when one came.
bool held_termination_signal_within(std::chrono::milliseconds bound) {
    const sigset_t held = kept_signals();
    // Once a TerminationSignals has taken them, a signal goes to its handler and the event
    // loop: taken here, it would end the process without the teardown the loop runs.
    sigset_t blocked;
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    if (!sigismember(&blocked, SIGTERM)) {
        std::this_thread::sleep_for(bound);
        return false;
    }
    const timespec wait{static_cast<time_t>(bound.count() / 1000), static_cast<long>(bound.count() % 1000) * 1000000};
    return ::sigtimedwait(&held, nullptr, &wait) > 0;
}

// The work is looked at after each wait for a signal. A local answer comes within a
// millisecond or two, and the start waits for it: the waits start short and grow to the
// longest, which keeps a far answer from waking the thread more than fifty times a second.
constexpr auto kFirstLook = std::chrono::milliseconds(1);
constexpr auto kLongestLook = std::chrono::milliseconds(20);

}  // namespace

bool done_unless_terminated(const std::function<bool()>& done, std::chrono::steady_clock::duration bound) {
    const auto start = std::chrono::steady_clock::now();
    for (auto look = kFirstLook; !done(); look = std::min(look * 2, kLongestLook)) {
        if (held_termination_signal_within(look)) end_process_now(0);
        if (std::chrono::steady_clock::now() - start > bound) return false;
    }
    return true;
}

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) == 0) {
        g_write_fd = fds_[1];
        notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::drain);
        struct sigaction action {};
        action.sa_handler = on_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int s : kSignals) sigaction(s, &action, nullptr);
    }
    // What arrived while they were held is handled now, through the pipe, like any other.
    sigset_t held = kept_signals();
    pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
}

// Gone only when the process is on its way out: a signal from then on asks for nothing that
// is not already happening, and must not cut the rest of the teardown short.
TerminationSignals::~TerminationSignals() {
    for (int s : kSignals) std::signal(s, SIG_IGN);
    g_write_fd = -1;
    notifier_.reset();
    for (int fd : fds_)
        if (fd >= 0) ::close(fd);
}

void ignore_failed_write_signals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

void TerminationSignals::drain() {
    // Requests still pending already have a delivery waiting for the loop.
    const bool waiting = !pending_.empty();
    unsigned char byte = 0;
    while (::read(fds_[0], &byte, 1) == 1) pending_.push_back(byte);
    if (!waiting) deliver();
}

// A signal taken while the program starts is seen in the events processed before the event
// loop runs, where QCoreApplication::exit() does nothing: it waits for the loop.
void TerminationSignals::deliver() {
    if (thread()->loopLevel() == 0) {
        QTimer::singleShot(0, this, &TerminationSignals::deliver);
        return;
    }
    std::vector<int> now;
    now.swap(pending_);
    for (int number : now) emit requested(number);
}

}  // namespace glimmerfen
