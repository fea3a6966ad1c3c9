/*
 * Turns Left and Right into single steps of the slider; in a right-to-left layout the minimum lies
 * at the right, so Left adds there. Other keys go to QScrollBar.
 */
#include "horizontal_scroll_bar.h"

#include <QKeyEvent>

namespace glimmerfen {

void HorizontalScrollBar::keyPressEvent(QKeyEvent* event) {
    const bool mirrored = isRightToLeft();
    switch (event->key()) {
        case Qt::Key_Left:
            triggerAction(mirrored ? SliderSingleStepAdd : SliderSingleStepSub);
            break;
        case Qt::Key_Right:
            triggerAction(mirrored ? SliderSingleStepSub : SliderSingleStepAdd);
            break;
        default:
            QScrollBar::keyPressEvent(event);
            return;
    }
    event->accept();
}

}  // namespace glimmerfen
