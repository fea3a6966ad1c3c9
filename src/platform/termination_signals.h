#pragma once
// SIGTERM, SIGINT and SIGHUP turned into a toolkit event, so that the program ends
// between two events of its one thread — never in the middle of a settings save or of a
// music command — and its objects' teardown runs as usual.
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace glimmerfen {

class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; only one instance may exist at a time. Once it is destroyed
    // the signals are ignored: make it the last thing to go before the process ends.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    // Emitted on the user-interface thread once per signal received, from within its event
    // loop: a signal taken before the loop runs waits for it.
    void requested(int signal_number);

private:
    void drain();
    void deliver();
    std::vector<int> pending_;
    int fds_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

// From the first instruction of main: SIGTERM, SIGINT and SIGHUP are held (blocked) until a
// TerminationSignals takes them, so that one sent while the program starts ends it as one sent
// later does, with status 0, instead of killing it. Threads started meanwhile keep them
// blocked: the signals then go to the thread that handles them.
void hold_termination_signals();

// For a wait before the toolkit's event loop exists, on work that may never end (an open on
// a share or a server that does not answer): true once `done()` holds, false once `bound` has
// passed. A held termination signal meanwhile ends the process with status 0. Once a
// TerminationSignals has the signals, it only waits and leaves them to their handler.
bool done_unless_terminated(const std::function<bool()>& done, std::chrono::steady_clock::duration bound);

// SIGPIPE (standard output on a pipe nobody reads) and SIGXFSZ (a file-size limit) would end
// the process at a write: ignored, the write fails instead, and is handled as on a full disk.
void ignore_failed_write_signals();

}  // namespace glimmerfen
