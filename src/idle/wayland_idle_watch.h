#pragma once
// A Wayland compositor's idle notification: ext-idle-notify-v1 where it is offered (KWin),
// else org_kde_kwin_idle (sway 1.7, KWin). The compositor applies the desktop's idle
// inhibitors (a playing video's) itself.
#include <memory>

#include "idle_watch.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_callback;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;
class QSocketNotifier;

namespace glimmerfen {

class WaylandIdleWatch final : public IdleWatch {
    Q_OBJECT
public:
    // Takes over a connected display.
    explicit WaylandIdleWatch(wl_display* display, QObject* parent = nullptr);
    ~WaylandIdleWatch() override;
    void start(std::chrono::milliseconds after) override;

    // Registry and event handlers of the C protocol code.
    void global_added(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    void globals_known();
    void idled();

private:
    void read_events();
    // Sends what is queued without waiting; what the socket does not take yet goes when it
    // is writable again.
    void flush_or_fail();
    void fail();

    // Torn down in reverse: notification objects, their managers and the seat, the registry,
    // then the connection.
    wl_display* display_;
    wl_registry* registry_ = nullptr;
    wl_callback* sync_ = nullptr;
    wl_seat* seat_ = nullptr;
    ext_idle_notifier_v1* notifier_ = nullptr;
    org_kde_kwin_idle* kde_idle_ = nullptr;
    ext_idle_notification_v1* notification_ = nullptr;
    org_kde_kwin_idle_timeout* kde_timeout_ = nullptr;
    std::unique_ptr<QSocketNotifier> readable_;
    std::unique_ptr<QSocketNotifier> writable_;
    std::chrono::milliseconds after_{0};
    bool gone_ = false;
};

}  // namespace glimmerfen
