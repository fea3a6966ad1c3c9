#include "windowing_system.h"

#include <QGuiApplication>

namespace glimmerfen {

WindowingSystem windowing_system() {
    const QString name = QGuiApplication::platformName();
    if (name == QLatin1String("xcb")) return WindowingSystem::x11;
    // The plugin may be "wayland" or "wayland-egl", as the user's QT_QPA_PLATFORM names it.
    if (name.startsWith(QLatin1String("wayland"))) return WindowingSystem::wayland;
    return WindowingSystem::other;
}

}  // namespace glimmerfen
