#pragma once
// Which desktop the program runs on: a Wayland session natively, an X display otherwise.
#include <string>

namespace glimmerfen {

enum class DesktopPlatform { x11, wayland };

// The environment that decides, as read at start (nullptr or "" for an unset variable).
struct PlatformEnvironment {
    const char* override_choice;  // GLIMMERFEN_PLATFORM: "wayland" or "x11"
    const char* qt_platform;      // QT_QPA_PLATFORM, when the user names the toolkit's plugin
    const char* wayland_display;  // WAYLAND_DISPLAY
};

// GLIMMERFEN_PLATFORM first (another value is not a choice); then a toolkit plugin the user
// named ("wayland...", or any other for X11); then a Wayland session wherever one is running
// (an X display beside it is its XWayland, where the saver would be hidden by native windows);
// X11 otherwise.
DesktopPlatform choose_platform(const PlatformEnvironment& env);

// The toolkit plugin for the platform.
const char* qt_platform_name(DesktopPlatform platform);

}  // namespace glimmerfen
