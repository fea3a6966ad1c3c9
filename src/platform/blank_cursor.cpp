#include "blank_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace glimmerfen {

BlankCursor::~BlankCursor() {
    if (blank_) QGuiApplication::restoreOverrideCursor();
}

std::int32_t BlankCursor::step(bool show) {
    count_ += show ? 1 : -1;
    // The toolkit's override cursor reaches every window of the program; a movie drawn in a
    // window of its own inherits it from its parent.
    const bool hide = count_ < 0;
    if (hide && !blank_) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    } else if (!hide && blank_) {
        QGuiApplication::restoreOverrideCursor();
    }
    blank_ = hide;
    return count_;
}

void BlankCursor::renew() {
    if (!blank_) return;
    // A Wayland client sets its cursor only while the pointer is over it, and the toolkit
    // passes on only a cursor that differs from the last it was given: the blank one set
    // before the pointer entered never reaches the compositor unless it changes once.
    QGuiApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
    QGuiApplication::changeOverrideCursor(QCursor(Qt::BlankCursor));
}

}  // namespace glimmerfen
