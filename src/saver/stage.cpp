#include "stage.h"

#include "rules/play_layout.h"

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
    if (monitor.isEmpty()) return {inside, inside, 1};
    const HostedScreen s = hosted_screen(shown.width(), shown.height(), monitor.width(), monitor.height());
    return {inside, QRect(0, 0, s.width, s.height), s.scale};
}

bool plays_sound(const QRect& host, const Desktop& desktop) {
    return desktop.primary.isEmpty() || host.contains(desktop.primary.center());
}

}  // namespace glimmerfen
