/*
 * Compares fresh caret and pointer positions with those of the previous check, and runs the exit
 * sequence on a difference or a forced call. Without take_first_positions beforehand, the first
 * check would compare against zeros.
 */
#include "activity_watch.h"

#include "music/bgm_control.h"
#include "desktop/cursor_api.h"
#include "rules/cursor_count.h"

namespace glimmerfen {

void ActivityWatch::query() {
    // A failed query leaves its record as it was, which then reads as no change.
    api_.GetCaretPos(caret_pt_);
    api_.GetCursorPos(cur_pt_);
}

void ActivityWatch::remember() {
    caret_x_ = caret_pt_.x;
    caret_y_ = caret_pt_.y;
    cur_x_ = cur_pt_.x;
    cur_y_ = cur_pt_.y;
}

void ActivityWatch::take_first_positions() {
    query();
    remember();
}

void ActivityWatch::check_exit(std::int16_t force) {
    if (exiting_) return;
    query();
    const bool activity =
        caret_x_ != caret_pt_.x || caret_y_ != caret_pt_.y || cur_x_ != cur_pt_.x || cur_y_ != cur_pt_.y || force == 1;
    if (activity) {
        // Set before the calls below, so that a nested check_exit returns at once.
        exiting_ = true;
        show_cursor_after_run(api_);
        music_.bgm_ctl(BgmControl::stop);
        unload_();
    }
    remember();
}

}  // namespace glimmerfen
