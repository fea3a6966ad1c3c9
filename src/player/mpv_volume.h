#pragma once
// The movie player's Volume (hundredths of a decibel, 0 the loudest, -10000 silent) as
// mpv's volume property.
#include <cstdint>

namespace glimmerfen {

// mpv scales the samples by (volume / 100)^3, a cubic curve, while a level of h
// hundredths of a decibel is an amplitude of 10^(h / 2000). Equal gain therefore needs
//     volume = 100 * 10^(h / 6000)
// e.g. -600 (-6 dB) gives 79.43, whose cube is 0.501. Levels of -10000 and below are
// silence (0); levels above 0 are held at 0 dB (100), the loudest the control plays.
double mpv_volume_for(std::int32_t hundredths_of_db);

}  // namespace glimmerfen
