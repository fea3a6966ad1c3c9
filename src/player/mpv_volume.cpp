#include "mpv_volume.h"

#include <cmath>

namespace glimmerfen {

double mpv_volume_for(std::int32_t hundredths_of_db) {
    if (hundredths_of_db <= -10000) return 0.0;
    if (hundredths_of_db >= 0) return 100.0;
    return 100.0 * std::pow(10.0, hundredths_of_db / 6000.0);
}

}  // namespace glimmerfen
