#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "rules/pixels16.h"
#include "rules/twips.h"

using namespace glimmerfen;

TEST(Twips, PerPixelByDpi) {
    EXPECT_EQ(twips_per_pixel(96), 15);
    EXPECT_EQ(twips_per_pixel(144), 10);
    EXPECT_DOUBLE_EQ(twips_per_pixel(106), 1440.0 / 106);  // fractional at many DPIs
    EXPECT_EQ(twips_per_pixel(0), 15) << "an unknown DPI counts as 96";
    EXPECT_EQ(twips_per_pixel(-1), 15);
}

TEST(Twips, ToWholePixels) {
    struct Case {
        double twips, per_pixel;
        int pixels;
    } cases[] = {
        {5190, 15, 346},      {7, 15, 0},                                    // 0.47 pixel
        {8, 15, 1},                                                          // 0.53 pixel
        {22.5, 15, 2},                                                       // a half goes away from zero
        {-22.5, 15, -2},      {-37.5, 15, -3},     {645, 1440.0 / 106, 47},  // 47.48 at 106 DPI
        {-750, 15, -50},      {1e12, 15, INT_MAX},                           // held at the limits of int
        {-1e12, 15, INT_MIN}, {100, 0, INT_MAX},   {0, 0, 0},                // no number
        {NAN, 15, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(twips_to_pixels(c.twips, c.per_pixel), c.pixels) << c.twips << " / " << c.per_pixel;
}

TEST(Pixels16, HeldAtTheLimitsOf16Bits) {
    struct Case {
        long long pixels;
        std::int16_t narrowed;
    } cases[] = {
        {0, 0},           {1920, 1920},     {32767, 32767},    {32768, 32767}, {1LL << 40, 32767},
        {-32768, -32768}, {-32769, -32768}, {INT_MIN, -32768},
    };
    for (const Case& c : cases) EXPECT_EQ(pixels16(c.pixels), c.narrowed) << c.pixels;
}
