#pragma once
// The start-up routine: refuses a second copy, measures the screen, reads the settings,
// decodes the command line and hands over to one mode.
#include <functional>
#include <string>

#include "mode_launcher.h"
#include "run_state.h"

namespace glimmerfen {

class SettingsStore;
class WindowFinder;

// The screen (the primary monitor) in pixels, exactly as the X server has it: a size
// worked out through twips would be wrong wherever twips per pixel is not a whole number.
struct ScreenMetrics {
    int width_pixels = 0;
    int height_pixels = 0;
};

// What app_start needs of the world, so that tests can stand in for it.
struct StartupServices {
    WindowFinder& windows;
    std::function<ScreenMetrics()> screen;
    SettingsStore& store;
    std::string argument_text;
    std::function<void()> process_pending_events;
    ModeLauncher& modes;
};

enum class StartResult {
    immediate_end,  // another copy's window exists: end now, nothing shown
    no_window,      // unrecognised switch, or the mode loaded no window
    window_loaded,  // a mode's window keeps the process alive
};

StartResult app_start(AppState& state, StartupServices& services);

}  // namespace glimmerfen
