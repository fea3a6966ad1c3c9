#pragma once
// Where the saver draws: the window it covers and the screen its layout is made for. In
// saver mode the window is the whole X screen and the layout is the primary monitor's; in
// a host's window smaller than its monitor the layout is the monitor's, scaled down and
// stretched to the window's shape (rules/play_layout.h).
#include <QRect>
#include <QSize>

#include "desktop/display_api.h"

namespace glimmerfen {

struct Stage {
    QRect window;      // the form's geometry (root coordinates when it is a top-level window)
    QRect screen;      // the layout's screen in the form's coordinates, its size unscaled
    double scale = 1;  // form pixels per layout pixel

    friend bool operator==(const Stage&, const Stage&) = default;
};

// Every monitor covered; the layout on the primary one.
Stage cover_stage(const Desktop& desktop);

// Inside a host's window of `host` (root coordinates), cut to the X screen's size, with the
// monitor that holds its centre as the screen it shows in small.
Stage host_stage(const QRect& host, const Desktop& desktop);

// A host that covers several monitors runs one saver per monitor window: only the one whose
// window holds the primary monitor's centre plays the music and the movie's sound, or the
// user would hear them once per monitor. Without known monitors every window plays.
bool plays_sound(const QRect& host, const Desktop& desktop);

}  // namespace glimmerfen
