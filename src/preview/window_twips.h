#pragma once
// The preview's units: its window is placed in twips, its picture in pixels.
#include <cstdint>

namespace glimmerfen {

// The screen's twips per pixel, horizontally and vertically (15 at 96 DPI).
struct TwipsScale {
    double x = 15;
    double y = 15;
};

// The preview window's place in its pane, in twips. The pane of a large screen exceeds
// 16 bits in twips (2185 pixels and more at 15), hence 32 bits.
struct WindowTwips {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

}  // namespace glimmerfen
