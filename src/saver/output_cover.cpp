#include "output_cover.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include "saver_window.h"

namespace glimmerfen {

OutputCover::OutputCover(QScreen* screen, const QColor& background) : output_(screen) {
    prepare_saver_window(*this, false);
    // Not the saver's caption: only the saver's own window stands for the running copy.
    setWindowTitle(QStringLiteral("SAVER Screen (cover)"));
    setAttribute(Qt::WA_DeleteOnClose);
    give_background(*this, background);
    setFocusPolicy(Qt::StrongFocus);
}

void OutputCover::show_on_output() { show_full_screen_on(*this, output_); }

void OutputCover::keyPressEvent(QKeyEvent* event) {
    event->accept();
    emit activity();
}

void OutputCover::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    emit activity();
}

}  // namespace glimmerfen
