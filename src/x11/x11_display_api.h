#pragma once
// DisplayApi over the program's Xlib connection: RandR monitors (the emulated or real
// Xinerama heads where RandR has none), MIT-SCREEN-SAVER and DPMS. Changes come as the
// server's events (RandR, the root's and the followed window's structure, the saver's
// notify); only DPMS, whose events this Xext cannot select, is looked at on a timer.
#include <functional>
#include <memory>
#include <optional>

#include "desktop/display_api.h"

class QObject;
class QTimer;
union _XEvent;

namespace glimmerfen {

class XConnection;

class X11DisplayApi final : public DisplayApi {
public:
    // The monitor's power state: true on, false standby, suspend or off, nothing when the
    // server has no DPMS. Replaceable because no test server has DPMS.
    using DpmsQuery = std::function<std::optional<bool>()>;

    explicit X11DisplayApi(XConnection& x);
    X11DisplayApi(XConnection& x, DpmsQuery monitor_on);
    ~X11DisplayApi() override;
    X11DisplayApi(const X11DisplayApi&) = delete;
    X11DisplayApi& operator=(const X11DisplayApi&) = delete;

    Desktop desktop() override;
    bool asleep() override;
    void reset_server_saver() override;
    // Needs the toolkit's application object: the events are read by its event loop.
    void follow(DisplayChanges changes, HWND window) override;

    // How often the monitor's power is looked at, where the server has DPMS.
    static constexpr int kPowerLookMs = 1000;

private:
    void take(const _XEvent& e);
    void look_at_power();
    // Several events of one change (RandR's, the root's new size) are told as one.
    void tell_later(bool& pending, const std::function<void()>& tell);

    XConnection& x_;
    DpmsQuery monitor_on_;
    DisplayChanges changes_;
    HWND window_ = 0;
    int subscription_ = 0;
    int randr_events_ = -1;  // RandR's first event number, -1 without RandR
    int saver_events_ = -1;  // MIT-SCREEN-SAVER's, likewise
    std::optional<bool> monitor_was_on_;
    bool desktop_pending_ = false;
    bool asleep_pending_ = false;
    std::unique_ptr<QObject> context_;  // of every timer and call made, so none outlives the api
    std::unique_ptr<QTimer> power_look_;
};

}  // namespace glimmerfen
