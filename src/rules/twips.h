#pragma once
// Twips, the unit forms are placed in: 1/1440 inch, so a pixel is 1440 / DPI twips (15 at
// 96 DPI). The one conversion of a length in twips to the pixels a window system takes.
#include <cmath>
#include <limits>

namespace glimmerfen {

// An unknown DPI (0 or less) counts as 96.
constexpr double twips_per_pixel(double dpi) { return dpi > 0 ? 1440.0 / dpi : 15.0; }

// The nearest whole pixel, a half upwards (1.5 -> 2, -1.5 -> -1): a place left of the
// screen, as a dialog centred on a smaller screen has, keeps the toolkit's rounding. No
// number (a factor of 0 or NaN) gives 0; beyond the range of int it is held at the limit.
inline int twips_to_pixels(double twips, double twips_per_pixel) {
    const double pixels = twips / twips_per_pixel;
    if (std::isnan(pixels)) return 0;
    constexpr double lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    if (pixels <= lowest) return std::numeric_limits<int>::min();
    if (pixels >= highest) return std::numeric_limits<int>::max();
    return static_cast<int>(std::floor(pixels + 0.5));
}

}  // namespace glimmerfen
