#pragma once
// The movie's Volume (hundredths of a decibel, 0 the loudest, -10000 silent) as DirectShow's
// audio volume, which takes the same unit: the gain curve is the Linux player's,
// amplitude 10^(h / 2000), with the same limits (silence at -10000 and below, 0 dB at most).
#include <algorithm>
#include <cstdint>

namespace glimmerfen::win32 {

constexpr std::int32_t kSilent = -10000;

constexpr std::int32_t directshow_volume(std::int32_t hundredths_of_db) {
    return std::clamp<std::int32_t>(hundredths_of_db, kSilent, 0);
}

}  // namespace glimmerfen::win32
