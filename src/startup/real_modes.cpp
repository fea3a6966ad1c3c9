#include "real_modes.h"

#include "platform/x_connection.h"
#include "preview/preview_mode.h"

namespace glimmerfen {

// Wired to the saver, preview and dialog as each arrives.
bool RealModes::run_saver(AppState&) { return false; }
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
