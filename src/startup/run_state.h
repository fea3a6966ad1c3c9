#pragma once
// What every mode is handed at start: the settings record and the run-state values.
#include <cstdint>

#include "rules/saver_option.h"

namespace glimmerfen {

struct RunState {
    std::int16_t scr_w = 0;      // screen size in pixels
    std::int16_t scr_h = 0;
    bool saver_mode = false;     // true only in screen-saver mode
    // The mode's window: in saver mode 0, 0 and the screen in pixels; in preview mode 0, 0
    // and the pane in twips. Twips of today's screens exceed 16 bits, hence 32 bits here.
    std::int32_t win_left = 0;
    std::int32_t win_top = 0;
    std::int32_t win_width = 0;
    std::int32_t win_height = 0;
};

// The process's one settings record and run state (held by the start-up routine, lent to
// the mode that runs).
struct AppState {
    SaverOption option;
    RunState run;
};

}  // namespace glimmerfen
