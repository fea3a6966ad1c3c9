#include "x11_modes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <memory>

#include "dialog/frm_set.h"
#include "form_loaders.h"
#include "platform/toolkit.h"
#include "preview/preview_mode.h"
#include "rules/pixels16.h"
#include "saver/saver_form.h"
#include "x11/x11_cursor_api.h"
#include "x11/x11_display_api.h"
#include "x11/x11_window_api.h"
#include "x11/x_connection.h"

namespace glimmerfen {

X11Modes::X11Modes(XConnection& x) : x_(x), windows_(std::make_unique<X11WindowApi>(x)) {}

X11Modes::~X11Modes() {
    delete form1_.data();
    delete frmSet_.data();
}

bool X11Modes::run_saver(AppState& state) {
    form1_ = load_form1(state, std::make_unique<X11CursorApi>(x_));
    if (!form1_) return false;
    form1_->use_display(std::make_unique<X11DisplayApi>(x_));
    form1_->set_form1();
    // An input while the movie was opening has unloaded the form already: no window is left.
    return form1_ && !form1_->unloaded();
}

bool X11Modes::run_hosted_saver(AppState& state, HWND host) {
    // The host's window is the saver's screen. Not in saver mode: the host owns the input.
    QSize size;
    if (host == 0) {
        size = X11DisplayApi(x_).desktop().primary.size();
    } else {
        RECT r;
        if (!windows_->GetWindowRect(host, &r)) return false;  // no such window: nothing to draw in
        size = bounded_to_screen(QSize(r.right - r.left, r.bottom - r.top));
    }
    state.run.saver_mode = false;
    state.run.scr_w = pixels16(size.width());
    state.run.scr_h = pixels16(size.height());
    state.run.win_left = 0;
    state.run.win_top = 0;
    state.run.win_width = state.run.scr_w;
    state.run.win_height = state.run.scr_h;
    form1_ = load_form1(state, std::make_unique<X11CursorApi>(x_));
    if (!form1_) return false;
    form1_->use_display(std::make_unique<X11DisplayApi>(x_));
    form1_->show_in_host(host, *windows_);
    return form1_ && !form1_->unloaded();
}
bool X11Modes::run_preview(AppState& state, std::int32_t pane_handle) {
    WindowTwips win;
    const bool loaded = start_preview(x_, pane_handle, win);
    state.run.win_left = win.left;
    state.run.win_top = win.top;
    state.run.win_width = win.width;
    state.run.win_height = win.height;
    return loaded;
}
// The dialog is the only window of this mode: the process ends when it is unloaded.
bool X11Modes::run_settings(AppState& state) {
    frmSet_ = show_frmSet(state);
    return true;
}

}  // namespace glimmerfen
