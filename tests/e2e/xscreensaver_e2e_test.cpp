// The real XScreenSaver daemon runs Glimmerfen: as an ordinary user (as root the daemon
// launches no saver), on a private X server, with a ~/.xscreensaver that names the program:
// one made by the README's own lines, or one written whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "x_harness.h"

using namespace glimmerfen::test;

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);
const std::string kNobody = "65534";

std::vector<std::string> as_nobody(std::vector<std::string> argv) {
    if (geteuid() != 0) return argv;
    std::vector<std::string> out{"setpriv", "--reuid=" + kNobody, "--regid=" + kNobody, "--clear-groups"};
    out.insert(out.end(), argv.begin(), argv.end());
    return out;
}

// The pid of the saver the daemon started from `program`, or 0. The program's own copy
// tells it apart from the savers of other runs on the machine, under the same user.
int saver_pid(const std::string& program) {
    TempDir out;
    const std::string file = out.file("pids");
    run({"sh", "-c",
         "pgrep -f '^" + program + " --root' -u " + std::to_string(geteuid() == 0 ? 65534 : geteuid()) + " > " + file +
             " || true"});
    const std::string pids = read_file(file);
    return pids.empty() ? 0 : std::stoi(pids);
}

int saver_count(const std::string& program) {
    TempDir out;
    const std::string file = out.file("count");
    run({"sh", "-c", "pgrep -c -f '^" + program + " --root' -u " +
                         std::to_string(geteuid() == 0 ? 65534 : geteuid()) + " > " + file + " || true"});
    const std::string n = read_file(file);
    return n.empty() ? 0 : std::stoi(n);
}

// The shell lines the README gives for adding Glimmerfen to XScreenSaver's list.
std::string readme_recipe() { return readme_code_block("<!-- xscreensaver recipe -->"); }

// A user's home as the package and the README leave it: `glimmerfen` on the PATH (here a
// copy of the built program, each run with its own file for SDL's disk audio), settings,
// and the README's lines run by the user on whatever ~/.xscreensaver the home had.
class XScreenSaverE2E : public ::testing::Test {
protected:
    TempDir home;
    std::string movie = home.file("red.mp4");

    void make_home(const std::string& existing_rc, const std::map<std::string, std::string>& settings) {
        make_media(movie, "color=c=0xff0000:s=320x240");
        write_settings(home.path() + "/.config", settings);
        std::filesystem::create_directory(home.file("bin"));
        copy_program(home.path());
        {
            std::ofstream wrapper(home.file("bin/glimmerfen"));
            wrapper << "#!/bin/sh\nSDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=\"$HOME/audio.$$\" exec \"$HOME/Glimmerfen.scr\" "
                       "\"$@\"\n";
        }
        std::filesystem::permissions(home.file("bin/glimmerfen"), std::filesystem::perms::all);
        if (!existing_rc.empty()) std::ofstream(home.file(".xscreensaver")) << existing_rc;
        if (geteuid() == 0) {
            ASSERT_EQ(run({"chown", "-R", kNobody + ":" + kNobody, home.path()}), 0);
        }
        const std::string recipe = readme_recipe();
        ASSERT_NE(recipe.find("glimmerfen --root"), std::string::npos) << "the README's recipe: " << recipe;
        ASSERT_EQ(run(as_nobody({"sh", "-e", "-c", recipe}), user_env()), 0) << recipe;
    }

    std::map<std::string, std::string> user_env() const {
        std::map<std::string, std::string> env{{"HOME", home.path()},
                                               {"PATH", home.file("bin") + ":/usr/bin:/bin"},
                                               {"XDG_CONFIG_HOME", "\x01unset"},
                                               {"XDG_RUNTIME_DIR", "\x01unset"}};
        return env;
    }

    std::map<std::string, std::string> env(const Xvfb& x) const {
        auto e = x.env();
        for (const auto& [k, v] : user_env()) e[k] = v;
        return e;
    }

    // The audio files of the runs that played sound.
    int sounding_runs() const {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(home.path()))
            if (entry.path().filename().string().rfind("audio.", 0) == 0 && entry.file_size() > 0) ++n;
        return n;
    }
    std::uintmax_t largest_audio() const {
        std::uintmax_t most = 0;
        for (const auto& entry : std::filesystem::directory_iterator(home.path()))
            if (entry.path().filename().string().rfind("audio.", 0) == 0) most = std::max(most, entry.file_size());
        return most;
    }
};

// What xscreensaver-settings writes: the list's lines each end in a backslash, then a blank
// line, then the other resources.
const char kSettingsAppFile[] =
    "# XScreenSaver Preferences File\n"
    "mode:\t\tone\n"
    "selected:\t2\n"
    "timeout:\t0:30:00\n"
    "lock:\t\tFalse\n"
    "fade:\t\tFalse\n"
    "unfade:\t\tFalse\n"
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tgears --root\t\t\t    \\n\\\n"
    "\t\t\t\tdeco --root\t\t\t\t    \\n\\\n"
    "\n\n"
    "pointerHysteresis:\t10\n";

}  // namespace

TEST_F(XScreenSaverE2E, TheReadmesLinesListItWithAndWithoutAnXScreenSaverFile) {
    for (const std::string& rc : {std::string(), std::string(kSettingsAppFile)}) {
        const std::string what = rc.empty() ? "a home without ~/.xscreensaver" : "a home with the settings app's file";
        Xvfb x(800, 600);
        std::filesystem::remove_all(home.path());
        std::filesystem::create_directory(home.path());
        make_home(rc, {{"MovName", movie}, {"PlaySize", "3"}});
        if (HasFatalFailure()) return;
        const auto e = env(x);
        Child daemon(as_nobody({"xscreensaver", "-no-splash"}), e);
        auto command = [&](const std::vector<std::string>& what) {
            std::vector<std::string> argv{"xscreensaver-command"};
            argv.insert(argv.end(), what.begin(), what.end());
            return run(as_nobody(argv), e);
        };
        ASSERT_TRUE(eventually([&] { return command({"-version"}) == 0; }, 10s)) << what << ": " << daemon.err();
        // Glimmerfen is the list's first entry.
        ASSERT_EQ(command({"-select", "1"}), 0) << what;
        ASSERT_TRUE(eventually([&] { return saver_pid(home.file("Glimmerfen.scr")) != 0; }, 15s)) << what << ": the daemon ran Glimmerfen\n"
                                                                       << daemon.err();
        EXPECT_TRUE(eventually([&] { return near_colour(x.grab(400, 300, 1, 1).pixel(0, 0), kRed); }, 15s)) << what;
        EXPECT_EQ(daemon.err().find("unparsable"), std::string::npos) << what << ": " << daemon.err();
        ASSERT_EQ(command({"-deactivate"}), 0);
        EXPECT_TRUE(eventually([&] { return saver_pid(home.file("Glimmerfen.scr")) == 0; }, 10s)) << what << ": ended on deactivation";
        if (!rc.empty()) {
            // The user's own list is kept, after Glimmerfen.
            const std::string after = read_file(home.file(".xscreensaver"));
            EXPECT_NE(after.find("gears --root"), std::string::npos) << after;
            EXPECT_LT(after.find("glimmerfen --root"), after.find("maze --root")) << after;
        }
        // Twice: nothing more is added.
        ASSERT_EQ(run(as_nobody({"sh", "-e", "-c", readme_recipe()}), user_env()), 0);
        const std::string twice = read_file(home.file(".xscreensaver"));
        EXPECT_EQ(twice.find("glimmerfen --root"), twice.rfind("glimmerfen --root")) << twice;
        kill(-daemon.pid(), SIGTERM);
        daemon.wait_exit(3s);
    }
}

// On two monitors XScreenSaver runs one Glimmerfen per monitor; the music is heard once.
TEST_F(XScreenSaverE2E, TwoMonitorsShowTheMovieTwiceAndPlayTheMusicOnce) {
    Xvfb outer(2600, 800);
    Xvfb x(outer, {"+xinerama", "-screen", "1280x720", "-screen", "1280x720"});
    make_media(home.file("music.wav"), "sine=frequency=440", 20);
    make_home("", {{"MovName", movie}, {"PlaySize", "3"}, {"BgmName", home.file("music.wav")}});
    if (HasFatalFailure()) return;
    const auto e = env(x);
    Child daemon(as_nobody({"xscreensaver", "-no-splash"}), e);
    auto command = [&](const std::string& what, const std::string& n = "") {
        std::vector<std::string> argv{"xscreensaver-command", what};
        if (!n.empty()) argv.push_back(n);
        return run(as_nobody(argv), e);
    };
    ASSERT_TRUE(eventually([&] { return command("-version") == 0; }, 10s)) << daemon.err();
    ASSERT_EQ(command("-select", "1"), 0);
    ASSERT_TRUE(eventually([&] { return saver_count(home.file("Glimmerfen.scr")) == 2; }, 15s)) << "one saver per monitor: " << saver_count(home.file("Glimmerfen.scr"));
    EXPECT_TRUE(eventually([&] { return near_colour(x.grab(640, 360, 1, 1).pixel(0, 0), kRed); }, 15s));
    EXPECT_TRUE(eventually([&] { return near_colour(x.grab(1920, 360, 1, 1).pixel(0, 0), kRed); }, 15s));
    ASSERT_TRUE(eventually([&] { return largest_audio() > 200000; }, 15s)) << "the music plays";
    // The other monitor's run started with it: a second stream would be there by now.
    EXPECT_FALSE(eventually([&] { return sounding_runs() > 1; }, 2s)) << "one sound stream for two monitors";
    command("-deactivate");
    EXPECT_TRUE(eventually([&] { return saver_count(home.file("Glimmerfen.scr")) == 0; }, 10s));
    kill(-daemon.pid(), SIGTERM);
    daemon.wait_exit(3s);
}

TEST(XScreenSaverOwnFileE2E, ActivateShowsTheMovieAndDeactivateEndsIt) {
    Xvfb x(800, 600);
    TempDir home;
    const std::string movie = home.file("red.mp4");
    make_media(movie, "color=c=0xff0000:s=320x240");
    write_settings(home.path() + "/.config", {{"MovName", movie}, {"PlaySize", "3"}});
    // A copy the daemon's user can reach whatever the rights of the build folder's parents.
    const std::string program = copy_program(home.path());
    {
        std::ofstream rc(home.file(".xscreensaver"));
        rc << "mode: one\nselected: 0\ntimeout: 0:30:00\nlock: False\nfade: False\nunfade: False\n"
              "splash: False\ndpmsEnabled: False\n"
              // The line the README and the manual give, with the name the settings app shows.
              "programs: \"Glimmerfen\"  "
           << program << " --root \\n\n";
    }
    std::filesystem::create_directory(home.file("tmp"));
    if (geteuid() == 0) {
        ASSERT_EQ(run({"chown", "-R", kNobody + ":" + kNobody, home.path()}), 0);
    }

    auto env = x.env();
    env["HOME"] = home.path();
    env["XDG_CONFIG_HOME"] = "\x01unset";
    env["XDG_RUNTIME_DIR"] = "\x01unset";
    // The toolkit's fallback runtime folder is made in the temporary folder, one per user:
    // a private one keeps other runs under the same user out of it.
    env["TMPDIR"] = home.file("tmp");
    Child daemon(as_nobody({"xscreensaver", "-no-splash"}), env);
    auto command = [&](const std::string& what) { return run(as_nobody({"xscreensaver-command", what}), env); };
    ASSERT_TRUE(eventually([&] { return command("-version") == 0; }, 10s)) << daemon.err();

    ASSERT_EQ(command("-activate"), 0);
    ASSERT_TRUE(eventually([&] { return saver_pid(program) != 0; }, 10s)) << "the daemon started Glimmerfen";
    EXPECT_TRUE(eventually([&] { return near_colour(x.grab(400, 300, 1, 1).pixel(0, 0), kRed); }, 10s))
        << "the movie fills the screen";
    EXPECT_TRUE(near_colour(x.grab(5, 5, 1, 1).pixel(0, 0), kRed));

    ASSERT_EQ(command("-deactivate"), 0);
    // The daemon ends it with a signal; on a busy machine the end may take a few seconds.
    EXPECT_TRUE(eventually([&] { return saver_pid(program) == 0; }, 10s)) << "Glimmerfen ended on deactivation";

    kill(-daemon.pid(), SIGTERM);  // the daemon and its helpers
    daemon.wait_exit(3s);
}
