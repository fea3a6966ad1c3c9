// The X screen's monitors and sleep, asked of real servers: Xvfb (one monitor, the server's
// own saver) and Xephyr inside it (two Xinerama heads). No test server has DPMS: its query
// is replaced.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <optional>

#include "x11/x11_display_api.h"
#include "x11/x_connection.h"
#include "x_harness.h"

using namespace glimmerfen;
using namespace glimmerfen::test;

namespace {

// The api's connection opens $DISPLAY.
std::unique_ptr<XConnection> connect_to(const Xvfb& x) {
    setenv("DISPLAY", x.display_name().c_str(), 1);
    return std::make_unique<XConnection>();
}

void xset(const Xvfb& x, const char* what) { ASSERT_EQ(run({"xset", "s", what}, x.env()), 0); }

// What the api tells while it is followed, counted; the toolkit's event loop reads the events.
class Told {
public:
    Told() : app_(argc_, argv_) {}
    DisplayChanges changes() {
        return {[this] { ++desktop; }, [this] { ++asleep; }};
    }
    // Runs the event loop until `count` is above `before`; false when it does not come in time.
    bool comes(const int& count, int before, Ms timeout = 5s) {
        return eventually(
            [&] {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                return count > before;
            },
            timeout);
    }
    // Runs the event loop for `span`, so that anything on its way has come.
    void settle(Ms span = 500ms) {
        eventually(
            [] {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                return false;
            },
            span);
    }
    int desktop = 0;
    int asleep = 0;

private:
    int argc_ = 1;
    char name_[8] = "e2e";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication app_;
};

}  // namespace

TEST(DisplayApiE2E, OneMonitorIsTheWholeScreen) {
    Xvfb x(1280, 800);
    auto connection = connect_to(x);
    const Desktop d = X11DisplayApi(*connection).desktop();
    EXPECT_EQ(d.root, QRect(0, 0, 1280, 800));
    EXPECT_EQ(d.primary, QRect(0, 0, 1280, 800));
    ASSERT_EQ(d.monitors.size(), 1u);
}

TEST(DisplayApiE2E, XineramaHeadsWithThePrimaryFirst) {
    Xvfb host(2600, 800);
    Xvfb x(host, {"+xinerama", "-screen", "1280x720", "-screen", "1024x600"});
    auto connection = connect_to(x);
    const Desktop d = X11DisplayApi(*connection).desktop();
    EXPECT_EQ(d.root, QRect(0, 0, 2304, 720));
    EXPECT_EQ(d.primary, QRect(0, 0, 1280, 720));
    EXPECT_EQ(d.monitors, (std::vector<QRect>{QRect(0, 0, 1280, 720), QRect(1280, 0, 1024, 600)}));
    EXPECT_EQ(monitor_at(d, QPoint(1500, 100)), QRect(1280, 0, 1024, 600));
    EXPECT_EQ(monitor_at(d, QPoint(1500, 700)), d.primary) << "off every monitor";
}

TEST(DisplayApiE2E, AsleepWhileTheServersSaverIsOnUntilReset) {
    Xvfb x;
    auto connection = connect_to(x);
    X11DisplayApi api(*connection);
    EXPECT_FALSE(api.asleep());
    xset(x, "activate");
    EXPECT_TRUE(eventually([&] { return api.asleep(); }, 5s));
    api.reset_server_saver();
    EXPECT_TRUE(eventually([&] { return !api.asleep(); }, 5s));
}

TEST(DisplayApiE2E, AsleepWhileTheMonitorIsPoweredDown) {
    Xvfb x;
    auto connection = connect_to(x);
    struct Case {
        std::optional<bool> monitor_on;
        bool asleep;
    } cases[] = {{true, false}, {false, true}, {std::nullopt, false}};
    for (const Case& c : cases) {
        X11DisplayApi api(*connection, [&] { return c.monitor_on; });
        EXPECT_EQ(api.asleep(), c.asleep);
    }
}

TEST(DisplayApiE2E, TellsOnceAtTheStartThenOnlyWhatChanges) {
    Xvfb host(2600, 800);
    Xvfb x(host, {"-resizeable", "-screen", "1280x720"});
    Told told;
    auto connection = connect_to(x);
    X11DisplayApi api(*connection);
    api.follow(told.changes(), 0);
    ASSERT_TRUE(told.comes(told.desktop, 0)) << "a first look, for what changed before";
    ASSERT_TRUE(told.comes(told.asleep, 0));
    told.settle();
    EXPECT_EQ(told.desktop, 1) << "nothing more while nothing changes";
    EXPECT_EQ(told.asleep, 1);

    // The screen grows with Xephyr's window; a second monitor is made on the new part.
    host.xdotool({"search", "--name", "Xephyr on", "windowsize", "2560", "720"});
    ASSERT_TRUE(told.comes(told.desktop, 1)) << "the screen's new size";
    EXPECT_TRUE(eventually([&] { return api.desktop().root == QRect(0, 0, 2560, 720); }, 5s));
    told.settle();
    int before = told.desktop;
    ASSERT_EQ(run({"xrandr", "--setmonitor", "second", "1280/339x720/190+1280+0", "none"}, x.env()), 0);
    ASSERT_TRUE(told.comes(told.desktop, before)) << "a monitor added by RandR";
    EXPECT_EQ(api.desktop().monitors.size(), 2u);
    EXPECT_EQ(told.asleep, 1) << "the monitors are no sleep";
}

TEST(DisplayApiE2E, TellsTheServersSaverAsItGoesOnAndOff) {
    Xvfb x;
    Told told;
    auto connection = connect_to(x);
    X11DisplayApi api(*connection);
    api.follow(told.changes(), 0);
    ASSERT_TRUE(told.comes(told.asleep, 0));
    told.settle();
    xset(x, "activate");
    ASSERT_TRUE(told.comes(told.asleep, 1)) << "on";
    EXPECT_TRUE(api.asleep());
    xset(x, "reset");
    ASSERT_TRUE(told.comes(told.asleep, 2)) << "off";
    EXPECT_FALSE(api.asleep());
    EXPECT_EQ(told.desktop, 1) << "the server's saver is no change of the desktop";
}

TEST(DisplayApiE2E, TellsTheFollowedWindowsNewSizeAndItsEnd) {
    Xvfb x;
    Told told;
    ForeignWindow window(x, "host", 320, 240);
    ForeignWindow other(x, "other", 320, 240);
    auto connection = connect_to(x);
    X11DisplayApi api(*connection);
    api.follow(told.changes(), window.id());
    ASSERT_TRUE(told.comes(told.desktop, 0));
    told.settle();

    XResizeWindow(x.connection(), other.id(), 400, 300);
    XSync(x.connection(), False);
    told.settle();
    EXPECT_EQ(told.desktop, 1) << "another window's size is not followed";

    XResizeWindow(x.connection(), window.id(), 400, 300);
    XSync(x.connection(), False);
    ASSERT_TRUE(told.comes(told.desktop, 1)) << "resized";
    told.settle();
    XDestroyWindow(x.connection(), window.id());
    XSync(x.connection(), False);
    ASSERT_TRUE(told.comes(told.desktop, 2)) << "destroyed";
}

// The monitor's power is the one thing looked at on a timer, and only where there is DPMS.
TEST(DisplayApiE2E, TellsTheMonitorsPowerWithinItsLookAndOnlyWithDpms) {
    Xvfb x;
    Told told;
    auto connection = connect_to(x);
    std::optional<bool> monitor_on = true;
    X11DisplayApi api(*connection, [&] { return monitor_on; });
    api.follow(told.changes(), 0);
    ASSERT_TRUE(told.comes(told.asleep, 0));
    monitor_on = false;
    ASSERT_TRUE(told.comes(told.asleep, 1, Ms(2 * X11DisplayApi::kPowerLookMs))) << "powered down";
    EXPECT_TRUE(api.asleep());
    monitor_on = true;
    ASSERT_TRUE(told.comes(told.asleep, 2, Ms(2 * X11DisplayApi::kPowerLookMs))) << "powered on";
    EXPECT_FALSE(api.asleep());

    // Without DPMS the power is asked once, at the start, and never again.
    int dark_looks = 0;
    X11DisplayApi without_dpms(*connection, [&] {
        ++dark_looks;
        return std::nullopt;
    });
    without_dpms.follow({}, 0);
    told.settle(Ms(3 * X11DisplayApi::kPowerLookMs));
    EXPECT_EQ(dark_looks, 1);
}

// A library that closes its own connection puts Xlib's default handler back, which would
// print the next error and end the process (a host's window destroyed under the movie).
TEST(XErrorPolicyE2E, AnErrorAfterTheDefaultHandlerIsPutBackNeitherEndsNorPrints) {
    Xvfb x;
    auto connection = connect_to(x);
    XSetErrorHandler(nullptr);
    testing::internal::CaptureStderr();
    XDestroyWindow(connection->display(), x.root() + 0x7fff);
    XSync(connection->display(), False);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
