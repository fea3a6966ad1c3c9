#include "termination_signals.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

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

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    g_write_fd = fds_[1];
    notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::drain);
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kSignals) sigaction(s, &action, nullptr);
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
    unsigned char byte = 0;
    while (::read(fds_[0], &byte, 1) == 1) emit requested(byte);
}

}  // namespace glimmerfen
