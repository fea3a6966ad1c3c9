#pragma once
// FindWindowA: a window anywhere on the display by its exact caption.
#include "rules/win_types.h"

namespace glimmerfen {

class WindowFinder {
public:
    virtual ~WindowFinder() = default;
    // No class name is ever given (nullptr); 0 when no window has that caption.
    virtual HWND FindWindowA(const char* class_name, const char* window_name) = 0;
    // What a second copy does with the settings dialog it found open: brings it to the
    // front, restored if it was minimised. A finder that knows no way to do that leaves
    // the window as it is.
    virtual void bring_to_front(HWND /*window*/) {}
};

}  // namespace glimmerfen
