/*
 * Converts a clamped level to an amplitude factor.
 */
#include "movie_volume.h"

#include <cmath>

namespace glimmerfen {

double movie_volume_gain(std::int32_t hundredths_of_db) {
    const std::int32_t level = movie_volume_level(hundredths_of_db);
    // The power would give 0.00001 here, not zero.
    if (level == kVolumeSilent) return 0.0;
    return std::pow(10.0, level / 2000.0);
}

}  // namespace glimmerfen
