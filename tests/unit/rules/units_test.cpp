/*
 * Checks the unit conversions: twips per pixel from the DPI, twips to whole pixels, and pixels
 * narrowed to 16 bits. The tables concentrate on halves, limits and input that is no number, where
 * a plain cast would wrap or be undefined.
 */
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
    // Halves go towards plus infinity, not away from zero: -22.5 / 15 is -1.5 and gives -1. With a
    // factor of 0, 100 / 0 is infinite and is held at INT_MAX, while 0 / 0 is no number and gives
    // 0.
    struct Case {
        double twips, per_pixel;
        int pixels;
        const char* why;
    } cases[] = {
        {5190, 15, 346, "whole"},
        {7, 15, 0, "0.47 pixel"},
        {8, 15, 1, "0.53 pixel"},
        {22.5, 15, 2, "a half goes upwards"},
        {-22.5, 15, -1, "a half goes upwards, left of the screen too"},
        {-37.5, 15, -2, "-2.5"},
        {-750, 15, -50, "negative, whole"},
        {645, 1440.0 / 106, 47, "47.48 pixels at 106 DPI"},
        {1e12, 15, INT_MAX, "held at the limit of int"},
        {-1e12, 15, INT_MIN, "held at the limit of int"},
        {100, 0, INT_MAX, "no factor: infinitely many"},
        {0, 0, 0, "no number"},
        {NAN, 15, 0, "no number"},
    };
    for (const Case& c : cases) EXPECT_EQ(twips_to_pixels(c.twips, c.per_pixel), c.pixels) << c.twips << ": " << c.why;
}

TEST(Pixels16, HeldAtTheLimitsOf16Bits) {
    struct Case {
        // Wider than int so that 1LL << 40 arrives whole; its low 16 bits are all zero, so a plain
        // cast would give 0 instead of 32767.
        long long pixels;
        std::int16_t narrowed;
    } cases[] = {
        {0, 0},           {1920, 1920},     {32767, 32767},    {32768, 32767}, {1LL << 40, 32767},
        {-32768, -32768}, {-32769, -32768}, {INT_MIN, -32768},
    };
    for (const Case& c : cases) EXPECT_EQ(pixels16(c.pixels), c.narrowed) << c.pixels;
}
