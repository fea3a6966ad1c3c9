#pragma once
// Notice of a window's end. The host closes a preview by destroying its pane (with the
// pane's whole window tree); nothing of the toolkit notices that by itself.
#include <functional>

#include "rules/win_types.h"

namespace glimmerfen {

class WindowWatch {
public:
    virtual ~WindowWatch() = default;
    // Calls `gone` once, later on the user-interface thread, when `pane` or `own` is
    // destroyed, or at once (still later) when `pane` names no window now.
    virtual void watch_destruction(HWND pane, HWND own, std::function<void()> gone) = 0;
};

}  // namespace glimmerfen
