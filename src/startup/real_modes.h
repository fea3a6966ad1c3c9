#pragma once
#include "mode_launcher.h"

namespace glimmerfen {

class XConnection;

// The modes as the real program runs them, on the real platform.
class RealModes final : public ModeLauncher {
public:
    explicit RealModes(XConnection& x) : x_(x) {}
    bool run_saver(AppState& state) override;
    bool run_preview(AppState& state, std::int32_t pane_handle) override;
    bool run_settings(AppState& state) override;

private:
    XConnection& x_;
};

}  // namespace glimmerfen
