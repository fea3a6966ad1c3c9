/*
 * Takes the cube root of the gain: 0.125 gives volume 50.
 */
#include "mpv_volume.h"

#include <cmath>

#include "rules/movie_volume.h"

namespace glimmerfen {

double mpv_volume_for(std::int32_t hundredths_of_db) { return 100.0 * std::cbrt(movie_volume_gain(hundredths_of_db)); }

}  // namespace glimmerfen
