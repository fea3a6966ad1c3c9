// The X screen's monitors and sleep, asked of real servers: Xvfb (one monitor, the server's
// own saver) and Xephyr inside it (two Xinerama heads). No test server has DPMS: its query
// is replaced.
#include <gtest/gtest.h>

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
