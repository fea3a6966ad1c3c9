/*
 * Takes size before position and hands setGeometry the position first, as it expects.
 */
#include "move_ctl.h"

#include <QWidget>

namespace glimmerfen {

void move_ctl(QWidget& target, std::int32_t width, std::int32_t height, std::int32_t left, std::int32_t top) {
    target.setGeometry(left, top, width, height);
}

}  // namespace glimmerfen
