#pragma once
// move_ctl: moves and sizes a window or a control in one call, in the target's own units:
// twips for a window, the parent's pixels for a control. The values are 32-bit: a window
// on a screen wider than 2184 pixels is more than 32767 twips wide.
#include <cstdint>

class QWidget;

namespace glimmerfen {

void move_ctl(QWidget& target, std::int32_t width, std::int32_t height, std::int32_t left, std::int32_t top);

// A window's position or size in twips, as the pixels the toolkit moves it by.
int twips_to_pixels_x(std::int32_t twips);
int twips_to_pixels_y(std::int32_t twips);

}  // namespace glimmerfen
