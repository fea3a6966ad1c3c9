#pragma once
#include <cstdint>

namespace glimmerfen {

// The run-state values the saver reads, handed over by the start-up routine. They are
// fixed once the saver starts.
struct SaverRun {
    std::int16_t scr_w = 0;  // the screen in pixels
    std::int16_t scr_h = 0;
    bool saver_mode = false;  // the event handlers act only while it is true
    // The window: 0, 0 and the screen's size in pixels.
    std::int32_t win_left = 0;
    std::int32_t win_top = 0;
    std::int32_t win_width = 0;
    std::int32_t win_height = 0;
};

}  // namespace glimmerfen
