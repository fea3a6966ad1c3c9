/*
 * Pure arithmetic for placing the movie and the caption, and for the reduced screen of a hosted
 * window. Optional fields stay empty where the control should keep its present value.
 */
#include "play_layout.h"

#include <algorithm>
#include <cmath>

namespace glimmerfen {

PlayerPlacement play_size_placement(std::int16_t play_size, std::int16_t nat_w, std::int16_t nat_h, std::int16_t scr_w,
                                    std::int16_t scr_h) {
    // C++ integer division truncates toward zero, as the layout requires.
    const std::int32_t w = nat_w, h = nat_h, sw = scr_w, sh = scr_h;
    PlayerPlacement p;
    switch (play_size) {
        case 0:
            p.width = w / 2;
            p.height = h / 2;
            // Halving comes before centring: a movie 321 wide on a screen of 1024 is 160 wide at
            // left 432.
            p.left = (sw - w / 2) / 2;
            p.top = (sh - h / 2) / 2;
            break;
        // Width and height stay unset, so the player keeps its own size.
        case 1:
            p.left = (sw - w) / 2;
            p.top = (sh - h) / 2;
            break;
        case 2:
            p.width = w * 2;
            p.height = h * 2;
            // Negative when the doubled movie is wider than the screen: 1000 on 1024 gives -488,
            // cropping both sides equally.
            p.left = (sw - w * 2) / 2;
            p.top = (sh - h * 2) / 2;
            break;
        case 3:
            p.width = sw;
            p.height = sh;
            p.left = 0;
            p.top = 0;
            break;
        default:
            break;
    }
    return p;
}

LabelPlacement caption_corner(std::int16_t lbl_pos, double label_w, double label_h, std::int16_t scr_w,
                              std::int16_t scr_h) {
    LabelPlacement p;
    if (lbl_pos == 1 || lbl_pos == 3) p.left = scr_w - label_w;
    if (lbl_pos == 2 || lbl_pos == 3) p.top = scr_h - label_h;
    return p;
}

FullScreenRoom full_screen_room(std::int16_t lbl_pos, double player_h, double label_h) {
    FullScreenRoom r;
    r.height = player_h - label_h;
    if (lbl_pos < 2) r.top = label_h;
    return r;
}

HostedScreen hosted_screen(std::int32_t window_w, std::int32_t window_h, std::int32_t monitor_w,
                           std::int32_t monitor_h) {
    // Sizes that are not positive would lead to a division by zero or a meaningless scale.
    if (window_w <= 0 || window_h <= 0 || monitor_w <= 0 || monitor_h <= 0) return {window_w, window_h, 1};
    constexpr double kLargest16 = 32767;
    // A 300 x 200 window for a 1920 x 1080 monitor gets 0.15625 from its width, and a layout of
    // 1920 x 1280.
    double scale = std::min({1.0, static_cast<double>(window_w) / monitor_w, static_cast<double>(window_h) / monitor_h});
    // Raises the scale until the longer side fits: a window 10000 wide needs at least 0.305.
    scale = std::max(scale, std::max(window_w, window_h) / kLargest16);
    return {static_cast<std::int32_t>(std::lround(window_w / scale)),
            static_cast<std::int32_t>(std::lround(window_h / scale)), scale};
}

}  // namespace glimmerfen
