// The real XScreenSaver daemon runs Glimmerfen: as an ordinary user (as root the daemon
// launches no saver), on a private X server, with a ~/.xscreensaver that names the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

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

}  // namespace

TEST(XScreenSaverE2E, ActivateShowsTheMovieAndDeactivateEndsIt) {
    Xvfb x(800, 600);
    TempDir home;
    const std::string movie = home.file("red.mp4");
    make_media(movie, "color=c=0xff0000:s=320x240");
    write_settings(home.path() + "/.config", {{"MovName", movie}, {"PlaySize", "3"}});
    // A copy the daemon's user can reach whatever the rights of the build folder's parents.
    const std::string program = home.file("Glimmerfen.scr");
    std::filesystem::copy_file(program_path(), program);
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
