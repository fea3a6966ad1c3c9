#include "startup/platform_choice.h"

#include <gtest/gtest.h>

#include "platform/wayland_probe.h"

using namespace glimmerfen;

TEST(PlatformChoice, OverrideThenToolkitPluginThenSession) {
    constexpr auto X = DesktopPlatform::x11;
    constexpr auto W = DesktopPlatform::wayland;
    struct Case {
        const char* override_choice;
        const char* qt_platform;
        const char* wayland_display;
        DesktopPlatform expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, X},      // an X display alone, or nothing at all
        {nullptr, nullptr, "", X},           // set but empty: no session
        {nullptr, nullptr, "wayland-0", W},  // a Wayland session, with or without XWayland
        {nullptr, "xcb", "wayland-0", X},    // the user asked the toolkit for X11
        {nullptr, "wayland-egl", nullptr, W},
        {nullptr, "offscreen", "wayland-0", X},  // any other plugin keeps the X11 code paths
        {"x11", nullptr, "wayland-0", X},
        {"wayland", "xcb", nullptr, W},    // the program's own override wins
        {"X11", nullptr, "wayland-0", W},  // not a choice: ignored
        {"", "xcb", "wayland-0", X},
    };
    for (const Case& c : cases)
        EXPECT_EQ(choose_platform({c.override_choice, c.qt_platform, c.wayland_display}), c.expected)
            << (c.override_choice ? c.override_choice : "-") << " " << (c.qt_platform ? c.qt_platform : "-") << " "
            << (c.wayland_display ? c.wayland_display : "-");
}

TEST(PlatformChoice, WaylandSocketPath) {
    EXPECT_EQ(wayland_socket_path("wayland-1", "/run/user/1000"), "/run/user/1000/wayland-1");
    EXPECT_EQ(wayland_socket_path(nullptr, "/run/user/1000"), "/run/user/1000/wayland-0");
    EXPECT_EQ(wayland_socket_path("/srv/sock", nullptr), "/srv/sock");
    EXPECT_EQ(wayland_socket_path("wayland-1", nullptr), "");
    EXPECT_EQ(wayland_socket_path("wayland-1", ""), "");
}
