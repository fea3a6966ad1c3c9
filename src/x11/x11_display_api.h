#pragma once
// DisplayApi over the program's Xlib connection: RandR monitors (the emulated or real
// Xinerama heads where RandR has none), MIT-SCREEN-SAVER and DPMS.
#include <functional>
#include <optional>

#include "desktop/display_api.h"

namespace glimmerfen {

class XConnection;

class X11DisplayApi final : public DisplayApi {
public:
    // The monitor's power state: true on, false standby, suspend or off, nothing when the
    // server has no DPMS. Replaceable because no test server has DPMS.
    using DpmsQuery = std::function<std::optional<bool>()>;

    explicit X11DisplayApi(XConnection& x);
    X11DisplayApi(XConnection& x, DpmsQuery monitor_on) : x_(x), monitor_on_(std::move(monitor_on)) {}

    Desktop desktop() override;
    bool asleep() override;
    void reset_server_saver() override;

private:
    XConnection& x_;
    DpmsQuery monitor_on_;
};

}  // namespace glimmerfen
