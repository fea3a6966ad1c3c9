#pragma once
// A widget's native window painted by the X server in one colour: the window's background
// pixel, which the server fills in wherever the window is exposed, without a picture of the
// window in the program. Meant for windows the toolkit never paints (their updates turned
// off): the toolkit would otherwise flush its own, full-size buffer over them.
class QColor;
class QWidget;

namespace glimmerfen {

// The native window made if it has none yet, its background set and its visible part filled
// in at once. Nothing where the toolkit does not run on X11.
void fill_by_server(QWidget& widget, const QColor& colour);

}  // namespace glimmerfen
