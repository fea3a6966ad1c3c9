#include "visible_part.h"

#include <QWidget>

namespace glimmerfen {

QRect visible_part(const QWidget& w) {
    QRect seen = w.rect();
    QPoint origin;  // w's top-left corner in the ancestor's coordinates
    for (const QWidget* a = &w; !a->isWindow() && a->parentWidget(); a = a->parentWidget()) {
        origin += a->pos();
        seen &= QRect(-origin, a->parentWidget()->size());
    }
    return seen;
}

}  // namespace glimmerfen
