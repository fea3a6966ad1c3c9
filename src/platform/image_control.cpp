#include "image_control.h"

#include <QPainter>

namespace glimmerfen {

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {}

void ImageControl::set_Picture(const QImage& picture) {
    picture_ = picture;
    if (!stretch_ && !picture_.isNull()) resize(picture_.size());
    update();
}

void ImageControl::set_Stretch(bool stretch) {
    stretch_ = stretch;
    if (!stretch_ && !picture_.isNull()) resize(picture_.size());
    update();
}

void ImageControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (picture_.isNull()) return;
    // Pixels are picked, not blended, as a plain stretching blit does: the picture's own
    // colours are what appears.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (stretch_)
        painter.drawImage(rect(), picture_);
    else
        painter.drawImage(0, 0, picture_);
}

}  // namespace glimmerfen
