// The real program's start-up on a private X server.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "x_harness.h"

using namespace glimmerfen::test;

namespace {

class StartupE2E : public ::testing::Test {
protected:
    Xvfb x;
    TempDir config;
    std::map<std::string, std::string> env() const {
        auto e = x.env();
        e["XDG_CONFIG_HOME"] = config.path();
        return e;
    }
};

// The processes whose parent is this test process, named `comm`: with the test a subreaper,
// what the program started and left behind comes here when the program ends.
std::vector<int> children_named(const std::string& comm) {
    std::vector<int> found;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(e.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        int ppid = 0;
        rest >> state >> ppid;
        if (ppid == getpid() && state != 'Z' && line.substr(open + 1, close - open - 1) == comm)
            found.push_back(std::stoi(e.path().filename().string()));
    }
    return found;
}

}  // namespace

TEST_F(StartupE2E, ASaverRunWithoutASessionBusLeavesNoBusBehindAndPrintsNothing) {
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::string movie = config.file("red.mp4");
    make_media(movie, "color=c=0xff0000:s=320x240");
    write_settings(config.path(), movie_only_settings(movie, "1"));
    auto e = env();
    e["DBUS_SESSION_BUS_ADDRESS"] = "\x01unset";
    Child saver({program_path(), "/s"}, e);
    ASSERT_TRUE(eventually([&] { return near_colour(x.grab().pixel(512, 384), qRgb(255, 0, 0)); }, 15s)) << saver.err();
    saver.signal(SIGTERM);
    ASSERT_TRUE(saver.wait_exit(10s));
    EXPECT_EQ(saver.exit_code(), 0);
    // Not even the video decoders' probing of hardware that this server cannot have.
    EXPECT_EQ(saver.err(), "");
    std::vector<int> left;
    for (const char* name : {"dbus-launch", "dbus-daemon"})
        for (const int pid : children_named(name)) left.push_back(pid);
    for (const int pid : left) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    EXPECT_TRUE(left.empty()) << left.size() << " bus processes outlived the program";
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST_F(StartupE2E, UnknownSwitchesEndWithoutAWindow) {
    // The toolkit's own options among them: they are switches like any other, not taken
    // out of the command line before it is read.
    const std::vector<std::vector<std::string>> lines = {
        {"/x"}, {"-s"}, {"/"}, {"-reverse"}, {"-style", "fusion"}, {"-platform", "x"}, {"-reverse", "/s"},
    };
    for (const auto& line : lines) {
        std::vector<std::string> argv{program_path()};
        argv.insert(argv.end(), line.begin(), line.end());
        const std::string shown = line.front() + (line.size() > 1 ? " " + line[1] : "");
        Child c(argv, env());
        // A settings dialog would keep the process running.
        ASSERT_TRUE(c.wait_exit(5s)) << shown;
        EXPECT_EQ(c.exit_code(), 0) << shown;
        EXPECT_EQ(c.err(), "") << shown;
        EXPECT_FALSE(std::filesystem::exists(settings_file(config.path()))) << "nothing is written";
    }
}

TEST_F(StartupE2E, AnotherCopysWindowMakesTheSaverEndAtOnce) {
    for (const char* caption : {"SAVER Screen", "Glimmerfen Setting"}) {
        ForeignWindow other(x, caption, 100, 80);
        Child c({program_path(), "/s"}, env());
        ASSERT_TRUE(c.wait_exit(3s)) << caption;
        EXPECT_EQ(c.exit_code(), 0);
        EXPECT_EQ(x.find_window(caption), other.id()) << "the only window so captioned is the other copy's";
    }
}

TEST(StartupNoDisplay, SaysSoInOneLineAndFails) {
    // A display that does not answer, and none at all: each says what to set.
    for (const char* display : {":9999", "\x01unset"}) {
        Child c({program_path(), "/s"}, {{"DISPLAY", display}, {"QT_QPA_PLATFORM", "\x01unset"}});
        ASSERT_TRUE(c.wait_exit(5s));
        EXPECT_EQ(c.exit_code(), 1);
        const std::string err = c.err();
        EXPECT_EQ(err.rfind("Glimmerfen.scr: X ディスプレイ", 0), 0u) << err;
        EXPECT_NE(err.find("DISPLAY 環境変数"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.back(), '\n') << err;
    }
}
