#pragma once
// FindWindowA: a window anywhere on the display by its exact caption.
#include "platform/win_types.h"

namespace glimmerfen {

class XConnection;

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
