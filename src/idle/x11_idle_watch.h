#pragma once
// The X server's idle time, from its screen-saver extension (MIT-SCREEN-SAVER). The extension
// sends no event at "idle for N minutes", so the time is read when it could next be reached:
// at the remaining time while the user is away, and every half period once the saver runs,
// to see the user come back. A video player's XResetScreenSaver (xset s reset) starts the
// count again, as input does.
#include <QThread>
#include <QTimer>

#include "idle_watch.h"

namespace glimmerfen {

class X11IdleReader;

class X11IdleWatch final : public IdleWatch {
    Q_OBJECT
public:
    // The display DISPLAY names, opened once the watch starts.
    explicit X11IdleWatch(QObject* parent = nullptr);
    ~X11IdleWatch() override;
    void start(std::chrono::milliseconds after) override;

signals:
    void read_requested();

private:
    void idle_time_read(qulonglong idle_ms);

    // The server is asked on a thread of its own: one that does not answer (stopped, or far
    // away on the network) holds that thread, never the event loop. Both are left to the
    // process's end when the thread is held at the watch's end.
    QThread* thread_;
    X11IdleReader* reader_;
    QTimer timer_;
    std::chrono::milliseconds after_{0};
    bool fired_ = false;
    unsigned long last_idle_ms_ = 0;
};

}  // namespace glimmerfen
