#pragma once
// What the saver's movie needs from the program's own X connection to start before the
// toolkit's (startup/early_movie_start.h).
#include <QSize>

namespace glimmerfen {

class XConnection;

// A window for mpv to draw in until the player's own exists: a child of the root, unmapped,
// of `size`, black. It lives as long as the connection; the player moves it into its own.
// 0 where it cannot be made.
unsigned long make_early_movie_window(XConnection& x, QSize size);

// Whether the server offers direct rendering (platform/direct_rendering.h).
bool direct_rendering_offered(XConnection& x);

}  // namespace glimmerfen
