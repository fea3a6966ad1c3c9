#pragma once
// WindowWatch over the program's own X connection: structure events of the pane and its
// children, read as the connection's socket becomes readable.
#include <memory>

#include "desktop/window_watch.h"

class QObject;
class QSocketNotifier;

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
    void drain();
    void fire();
    void fire_later();

    XConnection& x_;
    HWND pane_ = 0;
    HWND own_ = 0;
    std::function<void()> gone_;
    // Context of every connection made, so none outlives the watch.
    std::unique_ptr<QObject> context_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace glimmerfen
