#pragma once
// The movie's Volume setting: hundredths of a decibel, 0 the loudest the player plays,
// -10000 silence. Each player turns the level into its own control's unit.
#include <algorithm>
#include <cstdint>

namespace glimmerfen {

inline constexpr std::int32_t kVolumeSilent = -10000;
inline constexpr std::int32_t kVolumeLoudest = 0;

// A stored level as the player plays it: below silence is silence, above 0 dB is 0 dB.
constexpr std::int32_t movie_volume_level(std::int32_t hundredths_of_db) {
    return std::clamp(hundredths_of_db, kVolumeSilent, kVolumeLoudest);
}

// The amplitude factor of a level: 10^(h / 2000) within the range (-600 is -6 dB, 0.501),
// exactly 0 at silence and exactly 1 at 0 dB.
double movie_volume_gain(std::int32_t hundredths_of_db);

}  // namespace glimmerfen
