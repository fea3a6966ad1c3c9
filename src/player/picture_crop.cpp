#include "picture_crop.h"

namespace glimmerfen {
namespace {

// The drawn size is the display size times the scale, rounded down: half a pixel more
// makes it exactly `full`.
double scale_for(int full, int video) { return video > 0 ? (full + 0.5) / video : 1.0; }

// The shift is pan times the drawn size, rounded toward zero; it is never positive, since the
// visible part lies inside the rectangle.
double pan_for(int offset, int full) {
    if (full <= 0 || offset == 0) return 0;
    return (offset - 0.5) / full;
}

}  // namespace

PictureCrop picture_crop(QSize full, const QRect& visible, QSize video) {
    PictureCrop c;
    c.scale_x = scale_for(full.width(), video.width());
    c.scale_y = scale_for(full.height(), video.height());
    c.pan_x = pan_for(-visible.x(), full.width());
    c.pan_y = pan_for(-visible.y(), full.height());
    return c;
}

}  // namespace glimmerfen
