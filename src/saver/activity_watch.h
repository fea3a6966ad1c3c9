#pragma once
// The activity watch: the remembered caret and pointer positions, and check_exit, which
// ends the saver on the first change or on a forced call.
#include <cstdint>
#include <functional>

#include "rules/win_types.h"

namespace glimmerfen {

class BgmControl;
class CursorApi;

class ActivityWatch {
public:
    // `unload` takes the saver window down; it is called at most once.
    ActivityWatch(CursorApi& api, BgmControl& music, std::function<void()> unload)
        : api_(api), music_(music), unload_(std::move(unload)) {}

    // The first positions, taken in the start sequence once the pointer is hidden.
    void take_first_positions();

    // force 1 ends the saver whatever the positions; any other value only on a change.
    // The exit sequence runs once: a call made while it runs (the music service may run the
    // event loop while it reports an error) or after it finds nothing more to do.
    void check_exit(std::int16_t force);

private:
    void query();
    void remember();

    CursorApi& api_;
    BgmControl& music_;
    std::function<void()> unload_;
    POINT caret_pt_;
    POINT cur_pt_;
    // Kept in 32 bits: a pointer beyond 32767 pixels on a large multi-monitor desktop is an
    // ordinary position, not a conversion error.
    std::int32_t caret_x_ = 0, caret_y_ = 0, cur_x_ = 0, cur_y_ = 0;
    bool exiting_ = false;
};

}  // namespace glimmerfen
