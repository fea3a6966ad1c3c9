/*
 * Shows a colour value as a label's background and turns the left button into clicks. The press
 * only arms a flag; the release clears it and decides, so letting go outside the box cancels the
 * click.
 */
#include "colour_box.h"

#include <QMouseEvent>
#include <QPalette>

#include "platform/colour_value.h"

namespace glimmerfen {

ColourBox::ColourBox(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);  // the border
    setPalette(p);
    set_back_colour(0);
}

void ColourBox::set_back_colour(std::int32_t value) {
    value_ = value;
    QPalette p = palette();
    p.setColor(QPalette::Window, colour_from_value(value));
    setPalette(p);
}

void ColourBox::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ColourBox::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    // Emitted last, with pressed_ already cleared, because the slot may run a modal chooser.
    if (click) emit clicked();
}

}  // namespace glimmerfen
