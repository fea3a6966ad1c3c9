// The saver under a desktop screen-saver host: the test plays the host (XScreenSaver hands a
// window over in XSCREENSAVER_WINDOW, its settings app with --window-id) and checks the
// picture inside that window, the host's control of input, and a clean end on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "x_harness.h"

using namespace glimmerfen::test;

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kGreen = qRgb(0, 255, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr int kHostW = 640, kHostH = 480;

class HostE2E : public ::testing::Test {
protected:
    Xvfb x;
    TempDir dir;
    ForeignWindow host{x, "host screen", kHostW, kHostH};
    std::string audio = dir.file("audio.raw");

    void SetUp() override {
        make_media(dir.file("red.mp4"), "color=c=0xff0000:s=320x240");
        make_media(dir.file("music.wav"), "sine=frequency=440", 20);
        write_settings(dir.path(), {{"MovName", dir.file("red.mp4")},
                                    {"BgmName", dir.file("music.wav")},
                                    {"PlaySize", "1"},
                                    {"BGColor", "65280"},
                                    {"Strflg", "1"},
                                    {"LblStr", "host"},
                                    {"LblBColor", "16711680"},
                                    {"LblPos", "3"}});
    }

    std::map<std::string, std::string> env(const std::string& xscreensaver_window) const {
        auto e = x.env();
        e["XDG_CONFIG_HOME"] = dir.path();
        e["SDL_AUDIODRIVER"] = "disk";
        e["SDL_DISKAUDIOFILE"] = audio;
        if (!xscreensaver_window.empty()) e["XSCREENSAVER_WINDOW"] = xscreensaver_window;
        return e;
    }

    QRgb pixel(int px, int py) const { return x.grab(px, py, 1, 1).pixel(0, 0); }
    bool shows(int px, int py, QRgb colour) const {
        return eventually([&] { return near_colour(pixel(px, py), colour); }, 10s);
    }

    // The screen's layout scaled to the host's window (640 / 1024): the movie, 200 x 150,
    // centred on the chosen background, the caption in the host's bottom-right corner.
    void expect_picture_in_host() const {
        EXPECT_TRUE(shows(320, 240, kRed)) << "movie centre";
        EXPECT_TRUE(shows(222, 167, kRed)) << "movie top-left";
        EXPECT_TRUE(shows(417, 312, kRed)) << "movie bottom-right";
        EXPECT_TRUE(shows(216, 240, kGreen)) << "background left of the movie";
        EXPECT_TRUE(shows(320, 161, kGreen)) << "background above the movie";
        EXPECT_TRUE(shows(0, 5, kGreen)) << "no focus box at the corner";
        EXPECT_TRUE(shows(5, 5, kGreen)) << "background at the host's corner";
        EXPECT_TRUE(shows(kHostW - 2, kHostH - 2, kBlue)) << "caption in the host's bottom-right corner";
        EXPECT_FALSE(near_colour(pixel(kHostW + 5, 5), kGreen)) << "nothing drawn outside the host's window";
    }

    std::uintmax_t audio_size() const {
        std::error_code ec;
        const auto n = std::filesystem::file_size(audio, ec);
        return ec ? 0 : n;
    }

    // SIGTERM ends the process cleanly within a second, and the music output stops.
    void expect_clean_end_on_sigterm(Child& saver) {
        ASSERT_TRUE(eventually([&] { return audio_size() > 100000; }, 10s)) << "the music plays";
        saver.signal(SIGTERM);
        ASSERT_TRUE(saver.wait_exit(1s)) << "ended within a second";
        EXPECT_EQ(saver.exit_code(), 0) << "ended by its own handler, not by the signal";
        const auto size_at_end = audio_size();
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(audio_size(), size_at_end) << "no more sound after the end";
        EXPECT_EQ(saver.err().find("rror"), std::string::npos) << saver.err();
    }
};

}  // namespace

TEST_F(HostE2E, XScreenSaverWindowInHexadecimalAndDecimal) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(host.id()));
    for (const std::string& id : {std::string(hex), std::to_string(host.id())}) {
        Child saver({program_path(), "--root"}, env(id));
        expect_picture_in_host();
        expect_clean_end_on_sigterm(saver);
        XClearWindow(x.connection(), host.id());
        XSync(x.connection(), False);
    }
}

TEST_F(HostE2E, WindowIdFromTheSettingsApp) {
    Child saver({program_path(), "--window-id", std::to_string(host.id())}, env(""));
    expect_picture_in_host();
    expect_clean_end_on_sigterm(saver);
}

TEST_F(HostE2E, InputIsTheHostsAndTheLayoutFollowsTheHostsSize) {
    Child saver({program_path(), "-root"}, env(std::to_string(host.id())));
    ASSERT_TRUE(shows(320, 240, kRed));
    x.xdotool({"mousemove", "100", "100"});
    x.xdotool({"mousemove", "300", "200"});
    x.xdotool({"click", "1"});
    x.xdotool({"key", "a"});
    std::this_thread::sleep_for(1200ms);
    EXPECT_TRUE(saver.running()) << "no activity watch under a host";

    XResizeWindow(x.connection(), host.id(), 800, 600);
    XSync(x.connection(), False);
    EXPECT_TRUE(shows(799, 599, kBlue)) << "the caption at the new corner";
    EXPECT_TRUE(shows(kHostW - 2, kHostH - 2, kGreen)) << "and no longer at the old one";
    EXPECT_TRUE(shows(400, 300, kRed)) << "the movie centred again";
}

TEST_F(HostE2E, SigtermWithTheWindowDestroyedAtOnceEndsCleanly) {
    for (int i = 0; i < 20; ++i) {
        ForeignWindow window(x, "host screen", kHostW, kHostH);
        // On one processor, as on a small machine, the end races the movie's own output.
        Child saver({"taskset", "-c", "0", program_path(), "--window-id", std::to_string(window.id())}, env(""));
        ASSERT_TRUE(shows(320, 240, kRed)) << "run " << i;
        // As XScreenSaver does on unlock: the signal and the window's end together.
        saver.signal(SIGTERM);
        XDestroyWindow(x.connection(), window.id());
        XSync(x.connection(), False);
        ASSERT_TRUE(saver.wait_exit(5s)) << "run " << i;
        EXPECT_EQ(saver.exit_code(), 0) << "run " << i;
        EXPECT_EQ(saver.err().find("rror"), std::string::npos) << "run " << i << ": " << saver.err();
        XClearWindow(x.connection(), host.id());
        XSync(x.connection(), False);
        ASSERT_TRUE(eventually([&] { return !near_colour(pixel(320, 240), kRed); }, 5s));
    }
}

namespace {

// The red movie at its natural size on green, and a large blue caption in corner `lbl_pos`.
void write_scaled_host_settings(const TempDir& dir, int lbl_pos) {
    write_settings(dir.path(), {{"MovName", dir.file("red.mp4")},
                                {"PlaySize", "1"},
                                {"BGColor", "65280"},
                                {"Strflg", "1"},
                                {"LblStr", "WWWW"},
                                {"LblFontSize", "40"},
                                {"LblBColor", "16711680"},
                                {"LblPos", std::to_string(lbl_pos)}});
}

}  // namespace

// XScreenSaver's settings preview on a large screen: the whole screen's layout in small.
TEST(ScaledHostE2E, SmallHostWindowShowsTheScreensLayoutScaledDown) {
    Xvfb x(2560, 1440);
    TempDir dir;
    ForeignWindow host(x, "preview", 640, 360);
    make_media(dir.file("red.mp4"), "color=c=0xff0000:s=320x240");
    write_scaled_host_settings(dir, 3);
    auto e = x.env();
    e["XDG_CONFIG_HOME"] = dir.path();
    Child saver({program_path(), "--window-id", std::to_string(host.id())}, e);
    auto shows = [&](int px, int py, QRgb colour) {
        return eventually([&] { return near_colour(x.grab(px, py, 1, 1).pixel(0, 0), colour); }, 10s);
    };
    // At a quarter: the movie 80 x 60 at (280, 150).
    EXPECT_TRUE(shows(282, 152, kRed)) << "movie top-left";
    EXPECT_TRUE(shows(357, 207, kRed)) << "movie bottom-right";
    EXPECT_TRUE(shows(277, 180, kGreen)) << "left of the movie";
    EXPECT_TRUE(shows(320, 212, kGreen)) << "below the movie";
    EXPECT_TRUE(shows(639, 359, kBlue)) << "caption in the corner";
    // A 40-point caption is over 50 pixels high on the screen; here a quarter of that.
    const QImage s = x.grab(0, 0, 640, 360);
    int h = 0;
    while (h < 360 && near_colour(s.pixel(639, 359 - h), kBlue, 40)) ++h;
    EXPECT_GT(h, 8);
    EXPECT_LT(h, 25);
    for (int py = 0; py < 12; ++py) EXPECT_TRUE(near_colour(s.pixel(0, py), kGreen)) << "no focus box at 0," << py;
}

// A host's window of any shape shows the screen in small: the caption in the window's own
// corner, the movie in its centre, whatever the window's proportions.
TEST(ScaledHostE2E, WindowsOfEveryShapeHaveTheCaptionInTheirCornerAndTheMovieCentred) {
    Xvfb x(2560, 1440);
    TempDir dir;
    make_media(dir.file("red.mp4"), "color=c=0xff0000:s=320x240");
    struct Case {
        int w, h;
        int lbl_pos;
        QPoint corner;  // the window's pixel the caption must cover
    } cases[] = {
        {1000, 600, 3, {999, 599}},  // taller than the monitor's shape
        {600, 150, 2, {0, 149}},     // a flat strip
        {300, 500, 1, {299, 0}},     // upright
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
        ForeignWindow host(x, "preview", c.w, c.h);
        write_scaled_host_settings(dir, c.lbl_pos);
        auto e = x.env();
        e["XDG_CONFIG_HOME"] = dir.path();
        Child saver({program_path(), "--window-id", std::to_string(host.id())}, e);
        EXPECT_TRUE(eventually([&] { return near_colour(x.grab(c.corner.x(), c.corner.y(), 1, 1).pixel(0, 0), kBlue); },
                               10s))
            << what << ": caption in its corner";
        const QPoint centre(c.w / 2, c.h / 2);
        ASSERT_TRUE(eventually([&] { return near_colour(x.grab(centre.x(), centre.y(), 1, 1).pixel(0, 0), kRed); }, 10s))
            << what << ": movie at the centre";
        ASSERT_TRUE(settle(x)) << what;
        // The movie's red runs as far to each side of the window's centre.
        const QImage s = x.grab(0, 0, c.w, c.h);
        auto run = [&](int dx, int dy) {
            int n = 0;
            for (QPoint p = centre; QRect(0, 0, c.w, c.h).contains(p) && near_colour(s.pixel(p), kRed, 40);
                 p += QPoint(dx, dy))
                ++n;
            return n;
        };
        EXPECT_NEAR(run(-1, 0), run(1, 0), 2) << what << ": centred across";
        EXPECT_NEAR(run(0, -1), run(0, 1), 2) << what << ": centred down";
        EXPECT_GT(run(1, 0), 2) << what;
        saver.signal(SIGTERM);
        ASSERT_TRUE(saver.wait_exit(5s)) << what;
        host.process().signal(SIGKILL);
        host.process().wait_exit(5s);
    }
}

// The single-copy rule is the full-screen saver's and the dialog's: a saver drawn in a
// host's window (the settings app's preview) lets every mode start.
TEST_F(HostE2E, AHostedSaverLetsTheDialogTheSaverAndThePreviewStart) {
    Child hosted({program_path(), "--window-id", std::to_string(host.id())}, env(""));
    ASSERT_TRUE(shows(320, 240, kRed));
    ForeignWindow pane(x, "pane", 152, 112);
    const struct {
        std::vector<std::string> args;
        const char* caption;
    } modes[] = {{{"/c"}, "Glimmerfen Setting"}, {{"/s"}, "SAVER Screen"}, {{"/p", std::to_string(pane.id())}, "preview window"}};
    for (const auto& m : modes) {
        std::vector<std::string> argv{program_path()};
        argv.insert(argv.end(), m.args.begin(), m.args.end());
        Child c(argv, env(""));
        EXPECT_NE(x.find_window(m.caption, 15s), 0u) << m.args[0] << " ended: " << c.exit_code() << " " << c.err();
        EXPECT_TRUE(c.running()) << m.args[0];
        c.signal(SIGTERM);
        EXPECT_TRUE(c.wait_exit(5s)) << m.args[0];
        EXPECT_TRUE(eventually([&] { return x.find_window(m.caption) == 0; }, 10s)) << m.args[0];
    }
    EXPECT_TRUE(hosted.running());
}

// What follows "/s" does not change the mode: "/s --root" under a host's environment is the
// full-screen saver, which ends on input.
TEST_F(HostE2E, SaverSwitchWithRootIsTheSaverAndEndsOnInput) {
    Child saver({program_path(), "/s", "--root"}, env(std::to_string(host.id())));
    const Window w = x.find_window("SAVER Screen", 15s);
    ASSERT_NE(w, 0u) << saver.err();
    EXPECT_TRUE(shows(1000, 700, kGreen)) << "the whole screen covered, not the host's window";
    x.xdotool({"mousemove", "200", "200"});
    x.xdotool({"mousemove", "300", "300"});
    ASSERT_TRUE(saver.wait_exit(3s)) << "ended on input";
    EXPECT_EQ(saver.exit_code(), 0);
}

TEST_F(HostE2E, EndsWhenTheHostsWindowIsDestroyed) {
    Child saver({program_path(), "--root"}, env(std::to_string(host.id())));
    ASSERT_TRUE(shows(320, 240, kRed));
    XDestroyWindow(x.connection(), host.id());
    XSync(x.connection(), False);
    EXPECT_TRUE(saver.wait_exit(2s));
}

TEST_F(HostE2E, AMalformedWindowIdEndsAtOnce) {
    Child saver({program_path(), "--window-id", "nonsense"}, env(""));
    ASSERT_TRUE(saver.wait_exit(3s));
    EXPECT_EQ(saver.exit_code(), 1);
    const std::string err = saver.err();
    EXPECT_EQ(err.rfind("Glimmerfen.scr: --window-id のあとに", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}
