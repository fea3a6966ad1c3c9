#include "stage.h"

namespace glimmerfen {

Stage cover_stage(const Desktop& desktop) {
    return {desktop.root, desktop.primary.translated(-desktop.root.topLeft()), 1};
}

Stage host_stage(const QRect& host, const Desktop& desktop) {
    const QRect inside(QPoint(0, 0), host.size());
    const QRect monitor = monitor_at(desktop, host.center());
    if (monitor.isEmpty() || host.width() >= monitor.width()) return {inside, inside, 1};
    return {inside, QRect(QPoint(0, 0), monitor.size()), static_cast<double>(host.width()) / monitor.width()};
}

}  // namespace glimmerfen
