#pragma once
// SIGTERM, SIGINT and SIGHUP turned into a toolkit event, so that the program ends
// between two events of its one thread — never in the middle of a settings save or of a
// music command — and its objects' teardown runs as usual.
#include <QObject>
#include <memory>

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
    // Emitted on the user-interface thread once per signal received.
    void requested(int signal_number);

private:
    void drain();
    int fds_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

// SIGPIPE (standard output on a pipe nobody reads) and SIGXFSZ (a file-size limit) would end
// the process at a write: ignored, the write fails instead, and is handled as on a full disk.
void ignore_failed_write_signals();

}  // namespace glimmerfen
