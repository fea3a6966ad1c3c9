#pragma once
// The X server's idle time, from its screen-saver extension (MIT-SCREEN-SAVER). The extension
// sends no event at "idle for N minutes", so the time is read when it could next be reached:
// at the remaining time while the user is away, and every half second once the saver runs,
// to see the user come back. A video player's XResetScreenSaver (xset s reset) starts the
// count again, as input does.
#include <QTimer>
#include <memory>

#include "idle_watch.h"

namespace glimmerfen {

class X11IdleWatch final : public IdleWatch {
    Q_OBJECT
public:
    // Opens the display DISPLAY names; usable() says whether it and the extension are there.
    explicit X11IdleWatch(QObject* parent = nullptr);
    ~X11IdleWatch() override;
    bool usable() const;
    void start(std::chrono::milliseconds after) override;

private:
    void check();

    struct Connection;
    std::unique_ptr<Connection> x_;
    QTimer timer_;
    std::chrono::milliseconds after_{0};
    bool fired_ = false;
    unsigned long last_idle_ms_ = 0;
};

}  // namespace glimmerfen
