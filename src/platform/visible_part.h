#pragma once
// The part of a widget that can be seen inside its window: what a surface or native window of
// the widget's own needs to hold, and no more.
#include <QRect>

class QWidget;

namespace glimmerfen {

// The part of `w`'s rectangle that its ancestors, up to its window, leave to be seen; in
// `w`'s coordinates.
QRect visible_part(const QWidget& w);

}  // namespace glimmerfen
