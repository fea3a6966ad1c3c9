#pragma once
// The saver's layout arithmetic: where the movie and the caption go. Screen and movie sizes
// are 16-bit pixel counts; quotients truncate toward zero (-3 / 2 is -1, -1 / 2 is 0).
#include <cstdint>
#include <optional>

namespace glimmerfen {

// A value left empty is not set: the control keeps what it had.
struct PlayerPlacement {
    std::optional<std::int32_t> width, height, left, top;
};

// By PlaySize: 0 half, 1 natural, 2 double size, all centred; 3 the whole screen; any other
// value leaves the player alone. The doubled size is formed in 32 bits, so a movie wider
// than 16383 pixels still gets a size instead of an overflow.
PlayerPlacement play_size_placement(std::int16_t play_size, std::int16_t nat_w, std::int16_t nat_h, std::int16_t scr_w,
                                    std::int16_t scr_h);

struct LabelPlacement {
    std::optional<double> left, top;
};

// By LblPos: 1 top right, 2 bottom left, 3 bottom right; 0 and every other value top left
// (nothing set). The label's size is the size it took from its text and font.
LabelPlacement caption_corner(std::int16_t lbl_pos, double label_w, double label_h, std::int16_t scr_w,
                              std::int16_t scr_h);

// Room for the caption at full screen: the player loses the label's height, and moves down
// by it when the caption is in a top corner (LblPos below 2, negative values included).
struct FullScreenRoom {
    double height = 0;
    std::optional<double> top;
};
FullScreenRoom full_screen_room(std::int16_t lbl_pos, double player_h, double label_h);

// A host's window of any shape shows the screen in small. The scale is the largest at which
// the whole monitor fits the window (never above 1); the screen the layout is made for is
// the window's own shape at that scale, so that the caption's corners are the window's and
// the movie is centred in it. The screen stays within 16 bits: a window of an extreme shape
// gets a larger scale instead.
struct HostedScreen {
    std::int32_t width = 0, height = 0;  // layout pixels
    double scale = 1;                    // window pixels per layout pixel
};
HostedScreen hosted_screen(std::int32_t window_w, std::int32_t window_h, std::int32_t monitor_w,
                           std::int32_t monitor_h);

}  // namespace glimmerfen
