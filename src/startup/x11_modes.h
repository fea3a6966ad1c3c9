#pragma once
#include <QPointer>
#include <memory>

#include "mode_launcher.h"
#include "rules/win_types.h"

namespace glimmerfen {

class SaverForm;
class frmSet;
class X11WindowApi;
class XConnection;

// The modes as the program runs them as a client of an X server.
class X11Modes final : public ModeLauncher {
public:
    explicit X11Modes(XConnection& x);
    // A mode still running when the event loop ends (a termination signal) is torn down
    // here, so its music is stopped and closed before the process ends.
    ~X11Modes() override;

    bool run_saver(AppState& state) override;
    bool run_preview(AppState& state, std::int32_t pane_handle) override;
    bool run_settings(AppState& state) override;

    // The saver inside a desktop host's window (0: the root window), sized to that window.
    bool run_hosted_saver(AppState& state, HWND host);

private:
    XConnection& x_;
    std::unique_ptr<X11WindowApi> windows_;
    QPointer<SaverForm> form1_;
    QPointer<frmSet> frmSet_;
};

}  // namespace glimmerfen
