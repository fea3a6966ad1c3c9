#include "rules/play_layout.h"

#include <gtest/gtest.h>

using namespace glimmerfen;

namespace {

constexpr int kUnset = 99999;
int or_unset(const std::optional<std::int32_t>& v) { return v ? *v : kUnset; }
double or_unset(const std::optional<double>& v) { return v ? *v : kUnset; }

}  // namespace

TEST(PlaySizePlacement, Table) {
    struct Case {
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
