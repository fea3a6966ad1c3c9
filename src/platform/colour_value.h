#pragma once
// Colours as the settings keep them: one 32-bit number, red in the low byte (0x00BBGGRR).
#include <QColor>
#include <cstdint>

namespace glimmerfen {

// The top byte is not part of the colour and is ignored.
QColor colour_from_value(std::int32_t value);
std::int32_t value_from_colour(const QColor& colour);

}  // namespace glimmerfen
