#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "desktop/cursor_api.h"
#include "focus_box.h"
#include "form1.h"
#include "output_covers.h"
#include "platform/colour_value.h"
#include "rules/cursor_count.h"
#include "saver_window.h"
#include "platform/windowing_system.h"

namespace glimmerfen {

namespace {

// The window is full screen on one output, which holds the whole layout at its own size.
Stage wayland_stage(const QScreen& output) {
    const QRect whole(QPoint(0, 0), output.geometry().size());
    return Stage{whole, whole, 1};
}

}  // namespace

// The start sequence where windows cannot be placed: a Wayland client neither parks a window
// off the screen nor moves one, and a window shown once is seen wherever the compositor puts
// it. So the window is first shown at the end, full screen on the primary output, which holds
// the layout; the focus box is given the focus while the window is still hidden, and takes it
// when the window is shown. Every other output gets a cover of the background colour.
void Form1::set_form1_on_wayland() {
    setWindowState(Qt::WindowNoState);
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) stage_ = wayland_stage(*primary);
    resize(stage_.window.size());
    picfocus->setGeometry(-50, 0, 30, 30);
    picfocus->setFocus();

    hide_cursor_for_run(*cursor_);
    watch_.take_first_positions();

    init_dat();
    if (unloaded_) return;

    covers_ = new OutputCovers(colour_from_value(option_.BGColor));
    covers_->setParent(this);
    connect(covers_, &OutputCovers::activity, this, [this] {
        if (run_.saver_mode) watch_.check_exit(1);
    });
    show_on_primary_output();
    // The layout's output may go: the window follows the primary output, and the covers the rest.
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { show_on_primary_output(); });

    cursor_->SetWindowPos(static_cast<HWND>(winId()), HWND_TOPMOST, 0, 0, 0, 0,
                          SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    take_keyboard(*picfocus);
    give_program_icon(*this);
}

void Form1::show_on_primary_output() {
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return;
    covers_->cover_all_but(primary);
    // The layout is the primary output's, drawn from scratch when that output is another one
    // or has another size.
    const Stage stage = wayland_stage(*primary);
    if (stage != stage_) {
        stage_ = stage;
        if (laid_out_) place_controls();
    }
    // A new size of the same output comes to the window as full screen already.
    connect(primary, &QScreen::geometryChanged, this, &Form1::show_on_primary_output, Qt::UniqueConnection);
    if (isVisible() && isFullScreen() && windowHandle()->screen() == primary) return;
    show_full_screen_on(*this, primary);
    activateWindow();
}

}  // namespace glimmerfen
