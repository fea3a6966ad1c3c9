/*
 * Picks the desktop platform from environment values in falling priority and names the toolkit
 * plugin for it.
 */
#include "platform_choice.h"

#include <string_view>

namespace glimmerfen {
namespace {

// Unset and empty count alike, so an empty variable passes the decision on to the next one.
bool set(const char* value) { return value && *value; }

}  // namespace

DesktopPlatform choose_platform(const PlatformEnvironment& env) {
    if (set(env.override_choice)) {
        const std::string_view choice(env.override_choice);
        if (choice == "wayland") return DesktopPlatform::wayland;
        if (choice == "x11") return DesktopPlatform::x11;
    }
    // Only the prefix counts: "wayland-egl" gives Wayland, "offscreen" gives X11.
    if (set(env.qt_platform))
        return std::string_view(env.qt_platform).rfind("wayland", 0) == 0 ? DesktopPlatform::wayland
                                                                          : DesktopPlatform::x11;
    return set(env.wayland_display) ? DesktopPlatform::wayland : DesktopPlatform::x11;
}

const char* qt_platform_name(DesktopPlatform platform) {
    return platform == DesktopPlatform::wayland ? "wayland" : "xcb";
}

}  // namespace glimmerfen
