#pragma once
// GNOME's compositor tells its idle times over the session bus (org.gnome.Mutter.IdleMonitor):
// an idle watch fires each time the user has been away for its interval. The compositor
// itself honours the session manager's idle inhibitors (org.gnome.SessionManager's
// InhibitedActions, where GTK, the desktop portal and org.freedesktop.ScreenSaver put them):
// while one is held no idle watch fires, and its end starts a whole idle period afresh.
#include <QDBusConnection>

#include "idle_watch.h"

namespace glimmerfen {

class MutterIdleWatch final : public IdleWatch {
    Q_OBJECT
public:
    // The well-known name whose presence on the session bus says that this watch works.
    static constexpr const char* service = "org.gnome.Mutter.IdleMonitor";

    explicit MutterIdleWatch(QDBusConnection bus, QObject* parent = nullptr);
    ~MutterIdleWatch() override;
    void start(std::chrono::milliseconds after) override;

private slots:
    void watch_fired(uint id);

private:
    QDBusConnection bus_;
    uint idle_id_ = 0;
};

}  // namespace glimmerfen
