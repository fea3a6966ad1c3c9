#pragma once
// move_ctl: moves and sizes a control in one call, in its parent's pixels. The values are
// 32-bit, as the system's call takes them.
#include <cstdint>

class QWidget;

namespace glimmerfen {

void move_ctl(QWidget& target, std::int32_t width, std::int32_t height, std::int32_t left, std::int32_t top);

}  // namespace glimmerfen
