#include "frm_prev.h"

#include <QCloseEvent>
#include <algorithm>

#include "desktop/window_api.h"
#include "platform/image_control.h"
#include "platform/toolkit.h"
#include "rules/twips.h"

namespace glimmerfen {
namespace {

// A place or a length in twips as the pixels the window system takes: within the toolkit's
// limit, and a length never below 0.
int signed_pixels(double twips, double twips_per_pixel) {
    return std::clamp(twips_to_pixels(twips, twips_per_pixel), -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

int whole_pixels(double twips, double twips_per_pixel) {
    return std::clamp(twips_to_pixels(twips, twips_per_pixel), 0, QWIDGETSIZE_MAX);
}

}  // namespace

frmPrev::frmPrev(const WindowTwips& win, TwipsScale scale, WindowApi& api)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint),
      win_(win),
      scale_(scale),
      api_(api),
      prev_(new ImageControl(this)) {
    // Never seen (no title bar), but it names the window in the window tree.
    setWindowTitle(QStringLiteral("preview window"));
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    // The design layout: the picture at 0,0 in its own size, 185 by 136.
    prev_->set_Picture(QImage(QStringLiteral(":/preview/preview.gif")));
    prev_->set_Stretch(true);
    prev_->setGeometry(0, 0, 185, 136);
    resize(prev_->size());

    hwnd_ = static_cast<HWND>(winId());
}

frmPrev::~frmPrev() = default;

void frmPrev::set_Left(double twips) { move(signed_pixels(twips, scale_.x), y()); }
void frmPrev::set_Top(double twips) { move(x(), signed_pixels(twips, scale_.y)); }
// The window and its picture are never larger than the screen: a pane may be far larger.
void frmPrev::set_Width(double twips) {
    resize(bounded_to_screen({whole_pixels(twips, scale_.x), 1}).width(), height());
}
void frmPrev::set_Height(double twips) {
    resize(width(), bounded_to_screen({1, whole_pixels(twips, scale_.y)}).height());
}

void frmPrev::show_prev() {
    set_Left(win_.left);
    set_Top(win_.top);
    set_Width(win_.width);
    set_Height(win_.height);
    prev_->resize(width(), prev_->height());
    prev_->resize(prev_->width(), height());
    prev_->move(0, 0);
    prev_->hide();
    prev_->show();
    show();
}

void frmPrev::Form_Unload() { api_.PostMessageA(hwnd_, WM_CLOSE, 0, 0); }

void frmPrev::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    Form_Unload();
    hide();
    emit unloaded();
}

void frmPrev::closeEvent(QCloseEvent* event) {
    unload();
    event->accept();
}

}  // namespace glimmerfen
