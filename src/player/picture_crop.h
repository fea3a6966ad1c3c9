#pragma once
// Drawing only what can be seen: when the player's rectangle reaches past its window, mpv
// gets a native window just the size of the visible part and draws there the matching part
// of the picture, at the scale and place the whole rectangle would give it.
#include <QRect>
#include <QSize>

namespace glimmerfen {

// mpv's settings for it, with video-unscaled on and both alignments at -1 (left, top):
// the picture is drawn at its display size times `scale`, shifted by `pan` times the
// drawn size from the window's top-left corner.
struct PictureCrop {
    double scale_x = 1, scale_y = 1;
    double pan_x = 0, pan_y = 0;
};

// `full` is the player's whole rectangle, `visible` the part that is seen (in the player's
// coordinates, inside `full`), `video` the picture's display size as the output gets it.
// mpv truncates the drawn size and the shift to whole pixels; the values carry half a pixel
// so that the truncation lands on the exact figures.
PictureCrop picture_crop(QSize full, const QRect& visible, QSize video);

}  // namespace glimmerfen
