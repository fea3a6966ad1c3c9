#pragma once
// The idle starter: the saver ("/s", this program's own file) as a child process each time
// the desktop says the user has been idle for the chosen time. It inhibits nothing and
// changes no setting of the desktop: its locking and blanking go on as before.
#include <QProcess>
#include <QString>
#include <QTimer>
#include <memory>

#include "idle_watch.h"

namespace glimmerfen {

class IdleStarter final : public QObject {
    Q_OBJECT
public:
    // `saver_program` is the program's own executable, as resolved at start.
    IdleStarter(std::unique_ptr<IdleWatch> watch, QString saver_program, QObject* parent = nullptr);
    ~IdleStarter() override;

    void start(std::chrono::milliseconds after);
    // Ends a running saver (SIGTERM, then SIGKILL after a bound), then sends `ended`.
    void stop();

signals:
    void ended();

private:
    void start_saver();

    std::unique_ptr<IdleWatch> watch_;
    QString saver_program_;
    QProcess saver_;
    QTimer kill_bound_;
    bool stopping_ = false;
};

}  // namespace glimmerfen
