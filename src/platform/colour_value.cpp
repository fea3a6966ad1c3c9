/*
 * Converts between packed colour numbers and QColor: 0x00FF8000 is red 0, green 128, blue 255.
 */
#include "colour_value.h"

namespace glimmerfen {

QColor colour_from_value(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    return QColor(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff);
}

std::int32_t value_from_colour(const QColor& colour) {
    // Converted first because the colour may be held in another model; alpha is dropped.
    const QColor rgb = colour.toRgb();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(rgb.red()) |
                                     static_cast<std::uint32_t>(rgb.green()) << 8 |
                                     static_cast<std::uint32_t>(rgb.blue()) << 16);
}

}  // namespace glimmerfen
