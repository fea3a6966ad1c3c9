#pragma once
// FindWindowA over Xlib.
#include "desktop/window_finder.h"

namespace glimmerfen {

class XConnection;

// Walks the whole window tree below the root (window managers reparent top-level
// windows into frames) and compares _NET_WM_NAME (UTF-8) or else WM_NAME exactly.
class X11WindowFinder final : public WindowFinder {
public:
    explicit X11WindowFinder(XConnection& x) : x_(x) {}
    HWND FindWindowA(const char* class_name, const char* window_name) override;
    // Asks the window manager to activate the window (which restores and raises it);
    // without one, raises it, and maps it again if a manager that has gone left it
    // minimised.
    void bring_to_front(HWND window) override;

private:
    XConnection& x_;
};

}  // namespace glimmerfen
