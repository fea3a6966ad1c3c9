#include <QWindow>

#include "form1.h"
#include "platform/toolkit.h"
#include "x11/window_api.h"

namespace glimmerfen {
namespace {

// How often the host's window is measured: hosts resize it rarely (a screen added or
// turned), and a quarter of a second is soon enough to follow.
constexpr int kFollowMs = 250;

}  // namespace

void Form1::show_in_host(HWND host, WindowApi& windows) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    resize(run_.win_width, run_.win_height);
    winId();  // the native window must exist before it can be put into the host's
    // Host 0 is the root window: the form is then a top-level window covering the screen.
    if (host != 0) windows.SetParent(static_cast<HWND>(winId()), host);
    move(0, 0);

    init_dat();
    if (unloaded_) return;
    show();
    if (host == 0) return;

    connect(&follow_host_, &QTimer::timeout, this, [this, host, &windows] {
        RECT r;
        if (!windows.GetWindowRect(host, &r)) {
            // The host's window is gone: nothing is left to draw in.
            unload();
            return;
        }
        const QSize size = bounded_to_screen(QSize(r.right - r.left, r.bottom - r.top));
        if (size != this->size()) resize(size);
    });
    follow_host_.start(kFollowMs);
}

}  // namespace glimmerfen
