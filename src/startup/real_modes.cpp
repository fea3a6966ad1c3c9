#include "real_modes.h"

#include <QCoreApplication>

#include "platform/mci.h"
#include "platform/x11_cursor_api.h"
#include "platform/x_connection.h"
#include "preview/preview_mode.h"
#include "saver/form1.h"

namespace glimmerfen {

// Wired to the saver, preview and dialog as each arrives.
bool RealModes::run_saver(AppState& state) {
    const SaverRun run{state.run.scr_w,   state.run.scr_h,     state.run.saver_mode, state.run.win_left,
                       state.run.win_top, state.run.win_width, state.run.win_height};
    auto* form = new Form1(state.option, run, std::make_unique<X11CursorApi>(x_), make_mci_service());
    // Form1 is the saver's only window: the process ends when it is unloaded.
    QObject::connect(form, &Form1::unloading, [] { QCoreApplication::exit(0); });
    form->set_form1();
    // An input while the movie was opening has unloaded the form already: no window is left.
    return !form->unloaded();
}
bool RealModes::run_preview(AppState& state, std::int32_t pane_handle) {
    WindowTwips win;
    const bool loaded = start_preview(x_, pane_handle, win);
    state.run.win_left = win.left;
    state.run.win_top = win.top;
    state.run.win_width = win.width;
    state.run.win_height = win.height;
    return loaded;
}
bool RealModes::run_settings(AppState&) { return false; }

}  // namespace glimmerfen
