/*
 * A black, focusable box that turns each key press into keyDown, accepting it so the parent does
 * not get it.
 */
#include "focus_box.h"

#include <QKeyEvent>
#include <QPalette>

namespace glimmerfen {

FocusBox::FocusBox(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
}

void FocusBox::keyPressEvent(QKeyEvent* event) {
    event->accept();
    emit keyDown();
}

}  // namespace glimmerfen
