/*
 * Carries a launch from the single-copy check to one mode. It ends at once if either window title
 * is found; otherwise it puts the screen size and the stored options into the state, and the
 * decoded switch picks the launcher call that receives it. The launcher's answer becomes the
 * result.
 */
#include "app_start.h"

#include "desktop/window_finder.h"
#include "rules/command_line.h"
#include "rules/pixels16.h"
#include "rules/saver_option.h"

namespace glimmerfen {

StartResult app_start(AppState& state, StartupServices& services) {
    // Both look-ups are always made, in this order.
    const HWND saver = services.windows.FindWindowA(nullptr, "SAVER Screen");
    const HWND settings = services.windows.FindWindowA(nullptr, "Glimmerfen Setting");
    if (saver != 0 || settings != 0) {
        // The open dialog may be minimised or covered: the user who asks again sees it.
        if (settings != 0) services.windows.bring_to_front(settings);
        return StartResult::immediate_end;
    }

    const ScreenMetrics screen = services.screen();
    state.run.scr_w = pixels16(screen.width_pixels);
    state.run.scr_h = pixels16(screen.height_pixels);

    load_option(state.option, services.store);

    const std::string& text = services.argument_text;
    const std::string mode = decode_switch(text);
    const std::int32_t pane = decode_pane_handle(text);  // read in every mode

    // Stays false when no branch matches, so a mode of "/x" ends as no_window.
    bool loaded = false;
    if (mode == "/P" || mode == "/p") {
        state.run.saver_mode = false;
        loaded = services.modes.run_preview(state, pane);
    } else if (mode == "/S" || mode == "/s") {
        state.run.saver_mode = true;
        // Only this branch sets the window rectangle, so a 1920 x 1080 screen gives 0, 0, 1920,
        // 1080; the other modes leave it as it was.
        state.run.win_left = 0;
        state.run.win_top = 0;
        state.run.win_width = state.run.scr_w;
        state.run.win_height = state.run.scr_h;
        loaded = services.modes.run_saver(state);
    } else if (mode == "/C" || mode == "/c" || mode.empty()) {
        services.process_pending_events();
        state.run.saver_mode = false;
        loaded = services.modes.run_settings(state);
    }
    return loaded ? StartResult::window_loaded : StartResult::no_window;
}

}  // namespace glimmerfen
