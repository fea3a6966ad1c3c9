#include "stage.h"

namespace glimmerfen {

Stage cover_stage(const Desktop& desktop) {
    return {desktop.root, desktop.primary.translated(-desktop.root.topLeft()), 1};
}

Stage host_stage(const QRect& host, const Desktop& desktop) {
    // Only the X screen's part of a larger window can ever be seen, and a picture drawn at
    // the window's full size (32767 x 32767 pixels) costs gigabytes.
    const QSize shown = desktop.root.isEmpty() ? host.size() : host.size().boundedTo(desktop.root.size());
    const QRect inside(QPoint(0, 0), shown);
    const QRect monitor = monitor_at(desktop, host.center());
    if (monitor.isEmpty() || host.width() >= monitor.width()) return {inside, inside, 1};
    return {inside, QRect(QPoint(0, 0), monitor.size()), static_cast<double>(host.width()) / monitor.width()};
}

}  // namespace glimmerfen
