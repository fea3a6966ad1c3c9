#include <QWindow>

#include "focus_box.h"
#include "form1.h"
#include "move_ctl.h"
#include "player/media_player.h"
#include "saver_window.h"
#include "desktop/display_api.h"
#include "desktop/window_api.h"

namespace glimmerfen {
namespace {

QRect host_rect(WindowApi& windows, HWND host, bool& exists) {
    RECT r;
    exists = windows.GetWindowRect(host, &r) != 0;
    return exists ? QRect(r.left, r.top, r.right - r.left, r.bottom - r.top) : QRect();
}

}  // namespace

void Form1::show_in_host(HWND host, WindowApi& windows) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    const Desktop desktop = display_ ? display_->desktop() : Desktop{};
    const QRect run_window(0, 0, run_.win_width, run_.win_height);
    bool exists = false;
    if (host == 0) {
        // The root window: the whole X screen, as in saver mode.
        stage_ = display_ ? cover_stage(desktop) : Stage{run_window, run_window, 1};
    } else {
        const QRect r = host_rect(windows, host, exists);
        stage_ = host_stage(exists ? r : run_window, desktop);
        silent_ = exists && display_ && !plays_sound(r, desktop);
    }
    caption_as_hosted(*this);
    setGeometry(stage_.window);
    winId();  // the native window must exist before it can be put into the host's
    if (host != 0) windows.SetParent(static_cast<HWND>(winId()), host);
    if (host != 0) move(0, 0);
    // The focus box has no part here, and must not show at the window's corner.
    move_ctl(*picfocus, 30, 30, -50, 0);

    init_dat();
    if (unloaded_) return;
    show();
    give_program_icon(*this);
    start_following(host, &windows);
}

void Form1::start_following(HWND host, WindowApi* windows) {
    if (!display_) return;
    display_->follow({[this, host, windows] { follow_stage(host, windows); }, [this] { follow_sleep(); }}, host);
}

void Form1::follow_sleep() {
    if (unloaded_) return;
    // Nobody sees a blanked or powered-down display: decoding for it would only cost.
    const bool asleep = display_->asleep();
    if (asleep == paused_) return;
    paused_ = asleep;
    MediaPlayer1->setPaused(asleep);
}

void Form1::follow_stage(HWND host, WindowApi* windows) {
    if (unloaded_) return;
    Stage now;
    if (host != 0 && windows) {
        bool exists = false;
        const QRect r = host_rect(*windows, host, exists);
        if (!exists) {
            // The host's window is gone: nothing is left to draw in.
            unload();
            return;
        }
        now = host_stage(r, display_->desktop());
    } else {
        now = cover_stage(display_->desktop());
    }
    if (now == stage_) return;
    stage_ = now;
    if (host != 0)
        resize(now.window.size());
    else
        setGeometry(now.window);
    if (laid_out_) place_controls();
}

}  // namespace glimmerfen
