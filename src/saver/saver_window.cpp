#include "saver_window.h"

#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/app_icon.h"
#include "platform/compositor_background.h"
#include "platform/frame_renderer_choice.h"
#include "platform/server_background.h"
#include "platform/windowing_system.h"

namespace glimmerfen {
namespace {

// Another client may hold the keyboard for a moment (an open menu, the host that starts
// the saver): the grab is tried again until it holds, for a few seconds at most.
constexpr int kGrabRetryMs = 100;
constexpr int kGrabAttempts = 50;

void grab_keyboard(QPointer<QWidget> focus_box, int attempts_left) {
    if (!focus_box || !focus_box->isVisible()) return;
    // The toolkit's own grab makes the focus box the receiver of every key; its result says
    // nothing about the X server's answer, which the window's grab reports.
    focus_box->grabKeyboard();
    QWindow* window = focus_box->window()->windowHandle();
    if (window && window->setKeyboardGrabEnabled(true)) return;
    // A Wayland client cannot take the keyboard from others: the compositor gives it to the
    // focused window, which a full-screen window is.
    if (on_wayland()) return;
    if (attempts_left > 1)
        QTimer::singleShot(kGrabRetryMs, focus_box,
                           [focus_box, attempts_left] { grab_keyboard(focus_box, attempts_left - 1); });
}

// On X11 the server fills the window. On Wayland the compositor does, and the movie has a
// surface of its own, unless the movie may be drawn with GL: that surface is the toolkit's, and
// the window around it is the toolkit's to paint as before.
bool filled_by_display_server(bool shows_movie) {
    if (windowing_system() == WindowingSystem::x11) return true;
    if (!on_wayland()) return false;
    return !shows_movie || !gl_renderer_tried(renderer_wish_of_environment(), kDriFolder);
}

}  // namespace

void prepare_saver_window(QWidget& window, bool shows_movie) {
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                          Qt::WindowStaysOnTopHint);
    window.setWindowTitle(QStringLiteral("SAVER Screen"));
    QPalette p = window.palette();
    p.setColor(QPalette::Window, Qt::black);
    window.setPalette(p);
    window.setAutoFillBackground(true);
    // Turned off before the window is first shown, or its first exposure would make the
    // buffer; its children (the movie's windows, the caption's) inherit it.
    if (filled_by_display_server(shows_movie)) window.setUpdatesEnabled(false);
}

void give_background(QWidget& window, const QColor& colour) {
    QPalette p = window.palette();
    p.setColor(QPalette::Window, colour);
    window.setPalette(p);
    if (!window.updatesEnabled()) {
        fill_by_server(window, colour);
        fill_by_compositor(window, colour);
    }
}

void caption_as_hosted(QWidget& window) { window.setWindowTitle(QStringLiteral("SAVER Screen (hosted)")); }

void show_full_screen_on(QWidget& window, QScreen* output) {
    window.winId();
    if (window.windowHandle()->screen() != output) {
        if (window.isVisible()) window.hide();  // moved to another output only when mapped again
        window.windowHandle()->setScreen(output);
    }
    window.setGeometry(output->geometry());
    window.showFullScreen();
}

void give_program_icon(QWidget& window) { window.setWindowIcon(app_icon()); }

void take_keyboard(QWidget& focus_box) {
    focus_box.window()->activateWindow();
    grab_keyboard(QPointer<QWidget>(&focus_box), kGrabAttempts);
}

}  // namespace glimmerfen
