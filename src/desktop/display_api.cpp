/*
 * Picks the first listed monitor containing a point, otherwise the primary.
 */
#include "display_api.h"

namespace glimmerfen {

QRect monitor_at(const Desktop& desktop, QPoint point) {
    for (const QRect& m : desktop.monitors)
        if (m.contains(point)) return m;
    return desktop.primary;
}

}  // namespace glimmerfen
