/*
 * Checks how a saver window is placed on a desktop of several monitors, all against one made-up
 * desktop whose primary monitor does not start at x = 0. The calls under test take only rectangles
 * and return plain values, so no window or display is needed. Two tests also pass an empty
 * Desktop, the case where no monitor is known.
 */
#include "saver/stage.h"

#include <gtest/gtest.h>

using namespace glimmerfen;

namespace {

// Two monitors side by side, the primary one on the right.
const Desktop kTwo{
    QRect(0, 0, 4480, 1440), QRect(1920, 0, 2560, 1440), {QRect(0, 0, 1920, 1080), QRect(1920, 0, 2560, 1440)}};

}  // namespace

TEST(Stage, CoverIsTheWholeScreenWithTheLayoutOnThePrimaryMonitor) {
    const Stage s = cover_stage(kTwo);
    EXPECT_EQ(s.window, QRect(0, 0, 4480, 1440));
    EXPECT_EQ(s.screen, QRect(1920, 0, 2560, 1440));
    EXPECT_EQ(s.scale, 1);
}

// The scale is the smaller of the width and height ratios to the host's monitor, and the other
// side of the screen is widened to fill the window. The 600 by 150 strip gives 150 / 1440, less
// than 600 / 2560, so its screen becomes 600 * 1440 / 150 = 5760 wide.
TEST(Stage, HostWindowShowsItsMonitorInSmall) {
    struct Case {
        const char* what;
        QRect host;
        QRect screen;
        double scale;
        QSize window = {};  // the host's size unless given
    } cases[] = {
        {"a preview on the primary", QRect(2000, 100, 640, 360), QRect(0, 0, 2560, 1440), 0.25},
        {"a preview on the smaller monitor", QRect(10, 10, 480, 270), QRect(0, 0, 1920, 1080), 0.25},
        {"a flat strip on the primary", QRect(2000, 100, 600, 150), QRect(0, 0, 5760, 1440), 150.0 / 1440},
        {"a full-screen window of the host", QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080), 1},
        {"wider than its monitor", QRect(0, 0, 4480, 1440), QRect(0, 0, 4480, 1440), 1},
        {"larger than the X screen", QRect(0, 0, 32767, 32767), QRect(0, 0, 4480, 1440), 1, QSize(4480, 1440)},
    };
    for (const Case& c : cases) {
        const Stage s = host_stage(c.host, kTwo);
        EXPECT_EQ(s.window, QRect(QPoint(0, 0), c.window.isEmpty() ? c.host.size() : c.window)) << c.what;
        EXPECT_EQ(s.screen, c.screen) << c.what;
        EXPECT_DOUBLE_EQ(s.scale, c.scale) << c.what;
    }
}

TEST(Stage, HostWithoutKnownMonitorsIsItsOwnScreen) {
    const Stage s = host_stage(QRect(5, 5, 570, 320), Desktop{});
    EXPECT_EQ(s.screen, QRect(0, 0, 570, 320));
    EXPECT_EQ(s.scale, 1);
}

// The primary's centre is near (3200, 720). The preview ends at x = 2640, so it stays silent
// although it lies on the primary monitor.
TEST(Stage, OnlyTheWindowOverThePrimarysCentrePlaysSound) {
    struct Case {
        const char* what;
        QRect host;
        bool plays;
    } cases[] = {
        {"the host's window on the primary", QRect(1920, 0, 2560, 1440), true},
        {"the host's window on the other monitor", QRect(0, 0, 1920, 1080), false},
        {"one window over every monitor", QRect(0, 0, 4480, 1440), true},
        {"a preview away from the centre", QRect(2000, 100, 640, 360), false},
    };
    for (const Case& c : cases) EXPECT_EQ(plays_sound(c.host, kTwo), c.plays) << c.what;
    EXPECT_TRUE(plays_sound(QRect(0, 0, 10, 10), Desktop{})) << "no monitors known";
}
