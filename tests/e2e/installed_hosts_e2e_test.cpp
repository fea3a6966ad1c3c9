// The desktop hosts that find Glimmerfen only where the package puts it: MATE's screen saver
// and its preferences (a theme in /usr/share/applications/screensavers, a saver in its hack
// folder) and xsecurelock (an absolute path in XSECURELOCK_SAVER). The build is installed into a
// DESTDIR, and each host runs in a private mount namespace whose /usr is that install laid
// over the system's: the host finds the files at the very paths a user's machine has them,
// and nothing of the machine itself changes.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "x_harness.h"

using namespace glimmerfen::test;

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);

class InstalledHostsE2E : public ::testing::Test {
protected:
    Xvfb x{800, 600};
    TempDir dir;
    std::string dest = dir.file("dest");

    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "a private mount namespace needs root";
        auto e = x.env();
        e["DESTDIR"] = dest;
        ASSERT_EQ(run({GLIMMERFEN_CMAKE, "--install", GLIMMERFEN_BUILD_DIR, "--prefix", "/usr"}, e, 120s), 0);
        make_media(dir.file("red.mp4"), "color=c=0xff0000:s=320x240");
        // In the home's own folder: MATE hands its savers a few variables only, XDG_CONFIG_HOME
        // not among them.
        write_settings(dir.file(".config"), {{"MovName", dir.file("red.mp4")}, {"PlaySize", "3"}});
    }

    std::map<std::string, std::string> env() const {
        auto e = x.env();
        e["XDG_CONFIG_HOME"] = dir.file(".config");
        e["GSETTINGS_BACKEND"] = "keyfile";  // MATE's settings in the test's own folder
        e["HOME"] = dir.path();
        e["PATH"] = "/usr/bin:/bin:/usr/sbin:/sbin";
        return e;
    }

    // `script` run by sh with the install laid over /usr.
    std::vector<std::string> over_installed(const std::string& script) const {
        return {"unshare", "--mount", "--propagation", "private", "sh", "-e", "-c",
                "mount -t overlay overlay -o lowerdir=\"$0\"/usr:/usr /usr\n" + script, dest};
    }

    bool shows_movie() const {
        return eventually([&] { return near_colour(x.grab(400, 300, 1, 1).pixel(0, 0), kRed); }, 20s);
    }
};

}  // namespace

// mate-screensaver finds the theme, runs the saver by its name from its hack folder inside
// its own window, and ends it when deactivated.
TEST_F(InstalledHostsE2E, MateFindsTheThemeRunsItAndEndsIt) {
    const std::string stop = dir.file("stop");
    const std::string log = dir.file("mate.log");
    const std::string session = dir.file("session.sh");
    std::ofstream(session) << R"(
gsettings set org.mate.screensaver mode single
gsettings set org.mate.screensaver themes "['screensavers-glimmerfen']"
gsettings set org.mate.screensaver lock-enabled false
mate-screensaver --no-daemon --debug > "$LOG" 2>&1 &
daemon=$!
i=0; until mate-screensaver-command --query > /dev/null 2>&1; do i=$((i+1)); [ $i -lt 200 ]; sleep 0.1; done
mate-screensaver-command --activate
i=0; until [ -e "$STOP" ]; do i=$((i+1)); [ $i -lt 600 ]; sleep 0.1; done
mate-screensaver-command --deactivate
i=0; while pgrep -P $daemon -f "glimmerfen --root" > /dev/null; do i=$((i+1)); [ $i -lt 100 ]; sleep 0.1; done
kill $daemon
)";
    auto e = env();
    e["STOP"] = stop;
    e["LOG"] = log;
    Child mate(over_installed("exec dbus-run-session -- sh -e \"" + session + "\""), e);
    EXPECT_TRUE(shows_movie()) << read_file(log) << mate.err();
    // The theme's command as MATE resolved it.
    EXPECT_NE(read_file(log).find("Setting command for job: 'glimmerfen --root'"), std::string::npos)
        << read_file(log);
    std::ofstream(stop).put('\n');
    ASSERT_TRUE(mate.wait_exit(20s));
    EXPECT_EQ(mate.exit_code(), 0) << "the saver ended on deactivation: " << mate.err();
}

// mate-screensaver's preferences list the theme by its name: typed into the list, as a
// user looks for it, it is chosen, previewed inside the preferences' own preview area (the
// saver on that area's window), and saved as the screen saver's theme. Ended, the
// preferences leave no saver behind.
TEST_F(InstalledHostsE2E, MatePreferencesListPreviewAndChooseIt) {
    const std::string stop = dir.file("stop");
    const std::string chosen = dir.file("chosen");
    const std::string session = dir.file("session.sh");
    std::ofstream(session) << R"(
mate-screensaver-preferences &
prefs=$!
i=0; until [ -e "$STOP" ]; do i=$((i+1)); [ $i -lt 600 ]; sleep 0.1; done
gsettings get org.mate.screensaver themes > "$CHOSEN"
kill $prefs
wait $prefs || true
)";
    auto e = env();
    e["STOP"] = stop;
    e["CHOSEN"] = chosen;
    Child mate(over_installed("exec dbus-run-session -- sh -e \"" + session + "\""), e);
    const auto red_pixels = [&] {
        const QImage screen = x.grab();
        int n = 0;
        // Every fourth pixel each way, each standing for 16.
        for (int row = 0; row < screen.height(); row += 4)
            for (int col = 0; col < screen.width(); col += 4) n += near_colour(screen.pixel(col, row), kRed);
        return n * 16;
    };
    ASSERT_NE(x.find_window("Screensaver Preferences", 20s), 0u) << mate.err();
    // The default theme first (a blank screen): nothing of the movie.
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(red_pixels(), 0);
    // The list has the keyboard's focus: typing searches it by the themes' names. On a busy
    // machine the list may still be filling as the first keys come, and they find nothing;
    // as a user would, the name is typed again once the search box has gone (after 5 s).
    // The preview area (about 480 x 300 in an 800 x 600 screen) then shows the red movie.
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        x.xdotool({"type", "--delay", "50", "Glimmerfen"});
        shown = eventually([&] { return red_pixels() > 50000; }, 8s);
    }
    EXPECT_TRUE(shown) << red_pixels() << " " << mate.err();
    std::ofstream(stop).put('\n');
    ASSERT_TRUE(mate.wait_exit(20s));
    EXPECT_EQ(read_file(chosen), "['screensavers-glimmerfen']\n");
    // The preview's saver was in the session's process group: none of it is left.
    EXPECT_TRUE(eventually([&] { return kill(-mate.pid(), 0) != 0; }, 10s));
}

// The README's own line: the program by its installed path, on the locker's window.
TEST_F(InstalledHostsE2E, XSecurelockRunsTheReadmesSaver) {
    const std::string line = readme_code_block("<!-- xsecurelock recipe -->");
    ASSERT_NE(line.find("XSECURELOCK_SAVER="), std::string::npos) << line;
    Child locker(over_installed(line), env());
    EXPECT_TRUE(shows_movie()) << line << locker.err();
    // The locker ends only on a password; its whole process group goes here.
    kill(-locker.pid(), SIGKILL);
    locker.wait_exit(5s);
}
