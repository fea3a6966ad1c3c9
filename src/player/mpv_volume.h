#pragma once
// The movie's Volume (rules/movie_volume.h) as mpv's volume property.
#include <cstdint>

namespace glimmerfen {

// mpv scales the samples by (volume / 100)^3, a cubic curve, so the level's amplitude
// factor g needs volume = 100 * cbrt(g) = 100 * 10^(h / 6000): -600 (-6 dB) gives 79.43,
// whose cube is 0.501. Silence is 0 and 0 dB is 100, the loudest the control plays.
double mpv_volume_for(std::int32_t hundredths_of_db);

}  // namespace glimmerfen
