/*
 * Checks the arithmetic that places the player, the caption and a hosted screen, with every case a
 * row of a table. The functions under test take plain numbers and return small structs, in which
 * an empty optional means that the rule leaves that value alone. The or_unset helpers turn such an
 * empty value into a marker number, so one table column can state both a set and an unset result.
 */
#include "rules/play_layout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace glimmerfen;

namespace {

// Stands for an empty optional in the tables, so it must differ from every real result expected
// there; the largest of those is 40000.
constexpr int kUnset = 99999;
int or_unset(const std::optional<std::int32_t>& v) { return v ? *v : kUnset; }
double or_unset(const std::optional<double>& v) { return v ? *v : kUnset; }

}  // namespace

TEST(PlaySizePlacement, Table) {
    struct Case {
        // Size 0 halves the natural size and size 2 doubles it, then both are centred: 321 / 2 is
        // 160 and (1024 - 160) / 2 is 432. Size 1 is centred too but leaves width and height
        // unset, and 3 takes the whole screen. Any other number sets nothing.
        std::int16_t play_size, nat_w, nat_h, scr_w, scr_h;
        int width, height, left, top;
    } cases[] = {
        {0, 321, 241, 1024, 768, 160, 120, 432, 324},       // halves truncate
        {1, 1025, 600, 1024, 768, kUnset, kUnset, 0, 84},   // -1 / 2 is 0, not -1
        {1, 1027, 771, 1024, 768, kUnset, kUnset, -1, -1},  // -3 / 2 is -1
        {2, 640, 480, 1024, 768, 1280, 960, -128, -96},     // cut off on all four sides
        {3, 640, 480, 1024, 768, 1024, 768, 0, 0},
        {7, 640, 480, 1024, 768, kUnset, kUnset, kUnset, kUnset},  // natural size, top left
        {-1, 640, 480, 1024, 768, kUnset, kUnset, kUnset, kUnset},
        {2, 20000, 10, 1024, 768, 40000, 20, -19488, 374},  // beyond 16 bits: no overflow
    };
    for (const Case& c : cases) {
        const PlayerPlacement p = play_size_placement(c.play_size, c.nat_w, c.nat_h, c.scr_w, c.scr_h);
        EXPECT_EQ(or_unset(p.width), c.width) << c.play_size << " " << c.nat_w;
        EXPECT_EQ(or_unset(p.height), c.height) << c.play_size << " " << c.nat_w;
        EXPECT_EQ(or_unset(p.left), c.left) << c.play_size << " " << c.nat_w;
        EXPECT_EQ(or_unset(p.top), c.top) << c.play_size << " " << c.nat_w;
    }
}

TEST(CaptionCorner, Table) {
    struct Case {
        std::int16_t pos;
        // Only the edges that move are set: 1 sets left to 1024 - 150 = 874, 2 sets top to 768 -
        // 20 = 748, and 3 sets both. Other positions, 0 included, leave both unset.
        double left, top;
    } cases[] = {
        {0, kUnset, kUnset},       {1, 1024 - 150, kUnset}, {2, kUnset, 768 - 20},
        {3, 1024 - 150, 768 - 20}, {5, kUnset, kUnset},     {-1, kUnset, kUnset},
    };
    for (const Case& c : cases) {
        const LabelPlacement p = caption_corner(c.pos, 150, 20, 1024, 768);
        EXPECT_EQ(or_unset(p.left), c.left) << c.pos;
        EXPECT_EQ(or_unset(p.top), c.top) << c.pos;
    }
}

TEST(FullScreenRoom, TopCornersPushThePlayerDownBottomCornersOnlyShortenIt) {
    struct Case {
        std::int16_t pos;
        // The height is 768 - 20 = 748 in each row, as the caption's line is taken off wherever it
        // sits; only top depends on the position.
        double height, top;
    } cases[] = {
        {1, 748, 20},                                          // top right
        {2, 748, kUnset},                                      // bottom left
        {0, 748, 20},     {3, 748, kUnset}, {5, 748, kUnset},  // shown top left, yet the player stays at 0 under it
        {-1, 748, 20},                                         // like 0
    };
    for (const Case& c : cases) {
        const FullScreenRoom r = full_screen_room(c.pos, 768, 20);
        EXPECT_EQ(r.height, c.height) << c.pos;
        EXPECT_EQ(or_unset(r.top), c.top) << c.pos;
    }
}

// The scaled screen, drawn at its scale, is the window again, whatever the window's shape.
TEST(HostedScreen, TheMonitorFitsTheWindowAndTheScreenTakesTheWindowsShape) {
    // The smaller of the two ratios of window to monitor gives the scale. For the flat strip 600 /
    // 2560 is 0.234 and 150 / 1440 is 0.104, so the height is the monitor's 1440 and the width 600
    // / 0.104 = 5760. In the 32000 by 10 row that width would be 4608000, so it is held at 32767
    // and the scale follows from it.
    struct Case {
        const char* what;
        std::int32_t window_w, window_h, monitor_w, monitor_h;
        std::int32_t width, height;
        double scale;
    } cases[] = {
        {"the monitor's shape", 640, 360, 2560, 1440, 2560, 1440, 0.25},
        {"taller than the monitor's shape", 1000, 600, 2560, 1440, 2560, 1536, 1000.0 / 2560},
        {"a flat strip", 600, 150, 2560, 1440, 5760, 1440, 150.0 / 1440},
        {"wider than the monitor, not as high", 3000, 500, 2560, 1440, 8640, 1440, 500.0 / 1440},
        {"the monitor's own size", 1920, 1080, 1920, 1080, 1920, 1080, 1},
        {"larger than the monitor", 4480, 1440, 2560, 1440, 4480, 1440, 1},
        {"too flat for 16 bits", 32000, 10, 2560, 1440, 32767, 10, 32000.0 / 32767},
        {"no monitor known", 570, 320, 0, 0, 570, 320, 1},
    };
    for (const Case& c : cases) {
        const HostedScreen s = hosted_screen(c.window_w, c.window_h, c.monitor_w, c.monitor_h);
        EXPECT_EQ(s.width, c.width) << c.what;
        EXPECT_EQ(s.height, c.height) << c.what;
        EXPECT_DOUBLE_EQ(s.scale, c.scale) << c.what;
        // Width and height are whole numbers, so scaling back needs rounding: 10 at 32000 / 32767
        // is 9.77, which is the window's 10 again.
        EXPECT_EQ(std::lround(s.width * s.scale), c.window_w) << c.what;
        EXPECT_EQ(std::lround(s.height * s.scale), c.window_h) << c.what;
    }
}
