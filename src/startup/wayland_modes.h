#pragma once
#include <QPointer>
#include <memory>

#include "mode_launcher.h"

namespace glimmerfen {

class SaverForm;
class frmSet;
class WindowAdvert;

// The modes as the program runs them as a native client of a Wayland compositor. The saver
// and the dialog announce their captions to the user's other processes while they are open
// (no client can see another's windows there). The preview pane is an X11 window id, which
// means nothing to a Wayland compositor: that mode ends without a window and says why.
class WaylandModes final : public ModeLauncher {
public:
    WaylandModes();
    // A mode still running when the event loop ends is torn down here (music closed).
    ~WaylandModes() override;

    bool run_saver(AppState& state) override;
    bool run_preview(AppState& state, std::int32_t pane_handle) override;
    bool run_settings(AppState& state) override;

private:
    std::unique_ptr<WindowAdvert> advert_;
    QPointer<SaverForm> form1_;
    QPointer<frmSet> frmSet_;
};

}  // namespace glimmerfen
