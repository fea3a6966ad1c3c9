// The saver on an X screen of two monitors, served by Xephyr inside an Xvfb: every monitor
// covered, the picture on the primary one, input on any of them, and a monitor that comes
// while the saver runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "x_harness.h"

using namespace glimmerfen::test;

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kGreen = qRgb(0, 255, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);

class MonitorsE2E : public ::testing::Test {
protected:
    Xvfb host{2600, 800};
    TempDir dir;

    std::unique_ptr<Child> start(const Xvfb& x) {
        make_media(dir.file("red.mp4"), "color=c=0xff0000:s=320x240");
        write_settings(dir.path(), {{"MovName", dir.file("red.mp4")},
                                    {"BGColor", "65280"},
                                    {"PlaySize", "1"},
                                    {"Strflg", "1"},
                                    {"LblStr", "WWWW"},
                                    {"LblBColor", "16711680"},
                                    {"LblPos", "3"}});
        auto e = x.env();
        e["XDG_CONFIG_HOME"] = dir.path();
        auto saver = std::make_unique<Child>(std::vector<std::string>{program_path(), "/s"}, e);
        EXPECT_NE(x.find_window("SAVER Screen", 10s), 0u) << saver->err();
        return saver;
    }

    // A RandR monitor over a part of the screen ("*name" makes it the primary one).
    static void set_monitor(const Xvfb& x, const std::vector<std::string>& args) {
        std::vector<std::string> argv{"xrandr", "--setmonitor"};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_EQ(run(argv, x.env()), 0);
    }

    static bool shows(const Xvfb& x, int px, int py, QRgb colour) {
        return eventually([&] { return near_colour(x.grab(px, py, 1, 1).pixel(0, 0), colour); }, 10s);
    }

    // Pixels of the area that are not `colour`.
    static int off_colour(const Xvfb& x, int left, int top, int w, int h, QRgb colour) {
        const QImage s = x.grab(left, top, w, h);
        int n = 0;
        for (int py = 0; py < s.height(); ++py)
            for (int px = 0; px < s.width(); ++px) n += !near_colour(s.pixel(px, py), colour);
        return s.isNull() ? w * h : n;
    }

    // The movie centred on the primary monitor (0, 0, 1280 x 720), the caption in its corner.
    static void expect_picture_on_primary(const Xvfb& x) {
        EXPECT_TRUE(shows(x, 640, 360, kRed)) << "movie centre";
        EXPECT_TRUE(shows(x, 482, 242, kRed)) << "movie top-left";
        EXPECT_TRUE(shows(x, 797, 477, kRed)) << "movie bottom-right";
        EXPECT_TRUE(shows(x, 477, 360, kGreen)) << "left of the movie";
        EXPECT_TRUE(shows(x, 803, 360, kGreen)) << "right of the movie";
        EXPECT_TRUE(shows(x, 1279, 719, kBlue)) << "caption at the primary's bottom-right";
    }
};

}  // namespace

TEST_F(MonitorsE2E, TwoXineramaHeadsCoveredPictureOnThePrimaryMoveOnTheSecondEnds) {
    Xvfb x(host, {"+xinerama", "-screen", "1280x720", "-screen", "1280x720"});
    // Placed before the start: the move that ends the saver is the only one.
    x.xdotool({"mousemove", "1900", "300"});
    auto saver = start(x);
    expect_picture_on_primary(x);
    EXPECT_TRUE(eventually([&] { return off_colour(x, 1280, 0, 1280, 720, kGreen) == 0; }, 10s))
        << "every pixel of the second monitor is the background";
    x.xdotool({"mousemove_relative", "--", "1", "0"});
    ASSERT_TRUE(saver->wait_exit(3s)) << "a move on the second monitor ends the saver";
    EXPECT_EQ(saver->exit_code(), 0);
}

TEST_F(MonitorsE2E, AMonitorAddedWhileItRunsIsCovered) {
    // One monitor of 1280 x 720 on a screen that grows with Xephyr's own window.
    Xvfb x(host, {"-resizeable", "-screen", "1280x720"});
    auto saver = start(x);
    expect_picture_on_primary(x);

    // A second monitor comes to the right of the first: the screen grows, RandR splits it.
    host.xdotool({"search", "--name", "Xephyr on", "windowsize", "2560", "720"});
    set_monitor(x, {"first", "1280/339x720/190+0+0", "default"});
    set_monitor(x, {"second", "1280/339x720/190+1280+0", "none"});
    EXPECT_TRUE(eventually([&] { return off_colour(x, 1280, 0, 1280, 720, kGreen) == 0; }, 10s))
        << "the new monitor shows the background";
    expect_picture_on_primary(x);
    EXPECT_TRUE(saver->running());
}

// A primary monitor that does not start at the desktop's origin: the dialog is centred on
// it, not on a screen of its size at the origin (which would put it on the other monitor).
TEST_F(MonitorsE2E, TheDialogIsCentredOnAPrimaryMonitorAwayFromTheOrigin) {
    Xvfb x(host, {"-resizeable", "-screen", "2280x720"});
    set_monitor(x, {"left", "1000/265x720/190+0+0", "default"});
    set_monitor(x, {"*right", "1280/339x720/190+1000+0", "none"});
    auto e = x.env();
    e["XDG_CONFIG_HOME"] = dir.path();
    Child dialog({program_path(), "/c"}, e);
    const Window w = x.find_window("Glimmerfen Setting", 15s);
    ASSERT_NE(w, 0u) << dialog.err();
    ASSERT_TRUE(eventually([&] { return x.viewable(w); }, 10s));
    XWindowAttributes a{};
    int left = 0, top = 0;
    Window child;
    ASSERT_TRUE(eventually(
        [&] {
            XGetWindowAttributes(x.connection(), w, &a);
            XTranslateCoordinates(x.connection(), w, x.root(), 0, 0, &left, &top, &child);
            return left >= 1000;
        },
        5s))
        << "dialog at " << left << "," << top;
    // No window manager here: the window's own rectangle is the outer one.
    EXPECT_NEAR(left + a.width / 2.0, 1000 + 640, 1);
    EXPECT_NEAR(top + a.height / 2.0, 360, 1);
}
