#pragma once
// A window's surface shown by the compositor in one colour: a buffer of a few pixels, scaled by
// the compositor's viewporter to the window's size (where it has none, one buffer the
// window's size). Meant for windows the toolkit never paints (their updates turned off), as
// fill_by_server is on X11: the toolkit would otherwise keep full-size buffers of its own.
// Its subsurfaces (the caption's, the movie's) lie above it.
class QColor;
class QWidget;

namespace glimmerfen {

// From the window's first showing on, and again each time it is shown; a later call changes
// the colour. Nothing where the toolkit does not run on Wayland.
void fill_by_compositor(QWidget& window, const QColor& colour);

}  // namespace glimmerfen
