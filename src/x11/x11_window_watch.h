#pragma once
// WindowWatch over the program's own X connection: structure events of the pane and its
// children, read by the connection's event pump.
#include <memory>

#include "desktop/window_watch.h"

class QObject;

namespace glimmerfen {

class XConnection;

class X11WindowWatch final : public WindowWatch {
public:
    explicit X11WindowWatch(XConnection& x);
    ~X11WindowWatch() override;
    X11WindowWatch(const X11WindowWatch&) = delete;
    X11WindowWatch& operator=(const X11WindowWatch&) = delete;

    void watch_destruction(HWND pane, HWND own, std::function<void()> gone) override;

private:
    void fire();
    void fire_later();

    XConnection& x_;
    HWND pane_ = 0;
    HWND own_ = 0;
    std::function<void()> gone_;
    int subscription_ = 0;
    // Context of every connection made, so none outlives the watch.
    std::unique_ptr<QObject> context_;
};

}  // namespace glimmerfen
