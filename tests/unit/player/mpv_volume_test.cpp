/*
 * Pins the conversion of a level in hundredths of a decibel to mpv's volume, inside the range and
 * beyond both ends.
 */
#include "player/mpv_volume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace glimmerfen;

TEST(MpvVolume, GivesTheControlsGainOnMpvsCubicCurve) {
    // hundredths of a decibel -> mpv volume; the cube of volume/100 is mpv's amplitude gain.
    struct Case {
        std::int32_t level;
        double volume;
    } cases[] = {{0, 100.0}, {-600, 79.4328}, {-2000, 46.4159}, {-6000, 10.0}, {-9999, 2.1549}};
    // For -600, the gain is 10^(-6/20) = 0.50119, and its cube root 0.794328 gives 79.4328.
    for (const Case& c : cases) {
        EXPECT_NEAR(mpv_volume_for(c.level), c.volume, 1e-3) << c.level;
        const double gain = std::pow(mpv_volume_for(c.level) / 100.0, 3);
        EXPECT_NEAR(20.0 * std::log10(gain), c.level / 100.0, 1e-6) << c.level;
    }
}

// At -10000 the curve would still give about 2.154, but silence must be exactly 0.
TEST(MpvVolume, EndsOfTheRange) {
    for (std::int32_t silent : {-10000, -10001, -32768, INT32_MIN}) EXPECT_EQ(mpv_volume_for(silent), 0.0) << silent;
    for (std::int32_t loud : {1, 600, INT32_MAX}) EXPECT_EQ(mpv_volume_for(loud), 100.0) << loud;
}
