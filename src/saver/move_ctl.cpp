#include "move_ctl.h"

#include <QWidget>
#include <cmath>

#include "platform/toolkit.h"

namespace glimmerfen {

int twips_to_pixels_x(std::int32_t twips) { return static_cast<int>(std::lround(twips / twips_per_pixel_x())); }
int twips_to_pixels_y(std::int32_t twips) { return static_cast<int>(std::lround(twips / twips_per_pixel_y())); }

void move_ctl(QWidget& target, std::int32_t width, std::int32_t height, std::int32_t left, std::int32_t top) {
    if (target.isWindow()) {
        target.setGeometry(twips_to_pixels_x(left), twips_to_pixels_y(top), twips_to_pixels_x(width),
                           twips_to_pixels_y(height));
    } else {
        target.setGeometry(left, top, width, height);
    }
}

}  // namespace glimmerfen
