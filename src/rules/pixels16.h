#pragma once
// The saver's layout counts pixels in 16-bit signed numbers. Pixel counts of the window
// system are wider; the one rule that narrows them.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace glimmerfen {

// A pixel count as the layout's 16-bit number, held at the limit beyond it.
constexpr std::int16_t pixels16(long long pixels) {
    return static_cast<std::int16_t>(std::clamp<long long>(pixels, std::numeric_limits<std::int16_t>::min(),
                                                           std::numeric_limits<std::int16_t>::max()));
}

}  // namespace glimmerfen
