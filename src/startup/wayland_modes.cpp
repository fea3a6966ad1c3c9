#include "wayland_modes.h"

#include <QCoreApplication>
#include <QObject>
#include <QtGlobal>
#include <string_view>

#include "dialog/frm_set.h"
#include "form_loaders.h"
#include "platform/frame_renderer_choice.h"
#include "platform/user_message.h"
#include "saver/saver_form.h"
#include "wayland/wayland_cursor_api.h"
#include "wayland/window_advert.h"

namespace glimmerfen {

WaylandModes::WaylandModes() {
    // Every native child is a subsurface of its own there, and the toolkit reports the raster
    // updates of a window with native children to the compositor with their damage in the
    // child's coordinates: a movie painted away from the window's corner would never be
    // redrawn by a compositor that composes by damage. Only the controls that need a surface
    // of their own (the caption, a GL movie) get one, not their siblings with them.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
}

WaylandModes::~WaylandModes() {
    delete form1_.data();
    delete frmSet_.data();
}

bool WaylandModes::run_saver(AppState& state) {
    // The saver's windows are full screen and frameless, but the toolkit, as it shows the
    // first window, asks whether its buffers could carry a frame it draws itself, and loads
    // the whole GL stack for that (a CPU rasteriser with its compiler, about 48 MB). Where the
    // movie will not be drawn with GL the question is left out (it is read then, once); the
    // dialog keeps its frame on compositors that draw none. Where GL may draw the movie the
    // stack is loaded there as before: loaded later, while the first window waits for the
    // compositor, it leaves that window unexposed and the movie unseen.
    if (!gl_renderer_tried(renderer_wish_of_environment(), kDriFolder))
        qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
    // Announced before the window is built: a second copy started meanwhile ends at once.
    advert_ = std::make_unique<WindowAdvert>(QStringLiteral("SAVER Screen"));
    form1_ = load_form1(state, std::make_unique<WaylandCursorApi>());
    if (!form1_) return false;
    form1_->when_unloading([this] { advert_.reset(); });
    form1_->set_form1();
    return form1_ && !form1_->unloaded();
}

bool WaylandModes::run_preview(AppState&, std::int32_t) {
    tell_user(
        "/p のプレビュー枠は X11 のウィンドウ ID で指定されますが、Wayland のセッションにはそのような"
        "ウィンドウがないため、プレビューは表示しません。");
    return false;
}

bool WaylandModes::run_settings(AppState& state) {
    advert_ = std::make_unique<WindowAdvert>(QStringLiteral("Glimmerfen Setting"));
    frmSet_ = show_frmSet(state);
    QObject::connect(frmSet_, &frmSet::unloaded, [this] { advert_.reset(); });
    return true;
}

}  // namespace glimmerfen
