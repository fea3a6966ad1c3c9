// The real program's start-up on a private X server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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

// True once the process's main thread holds SIGTERM, SIGINT and SIGHUP: blocked or caught,
// as /proc tells. Until then the process is being loaded, and none of its own code has run.
bool holds_termination_signals(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    unsigned long long blocked = 0, caught = 0;
    for (std::string line; std::getline(status, line);) {
        std::istringstream fields(line);
        std::string key, mask;
        fields >> key >> mask;
        if (key == "SigBlk:") blocked = std::stoull(mask, nullptr, 16);
        if (key == "SigCgt:") caught = std::stoull(mask, nullptr, 16);
    }
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        if (!((blocked | caught) >> (sig - 1) & 1)) return false;
    return true;
}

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
    for (const std::string& display : {unused_display_name(), std::string("\x01unset")}) {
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

// A termination signal at any moment of the start, from the program's first instruction on,
// ends it with status 0, as one sent to a running saver does: never killed by the signal.
// The delays count from the call of main (marked by a preloaded library); at 0 ms the signal
// goes as soon as the program holds the signals (blocked or caught), which the system cannot
// show any sooner. Before main, the process is still being loaded: none of its code has run.
TEST_F(StartupE2E, ATerminationSignalDuringTheStartEndsTheProgramWithStatusZero) {
    TempDir media;
    make_media(media.file("movie.mp4"), "testsrc=s=160x120");
    make_media(media.file("music.wav"), "sine=frequency=440", 5);
    write_settings(config.path(), {{"MovName", media.file("movie.mp4")}, {"BgmName", media.file("music.wav")}});
    struct Case {
        const char* mode;
        int sig;
        int delay_ms;
    } cases[] = {
        {"/s", SIGTERM, 0},     {"/s", SIGTERM, 5},       {"/s", SIGTERM, 20},      {"/s", SIGTERM, 50},
        {"/s", SIGTERM, 100},   {"/s", SIGINT, 5},        {"/s", SIGHUP, 5},        {"/c", SIGTERM, 0},
        {"/c", SIGTERM, 5},     {"/c", SIGTERM, 50},      {"/c", SIGTERM, 100},     {"--root", SIGTERM, 0},
        {"--root", SIGTERM, 5}, {"--root", SIGTERM, 100}, {"--root", SIGTERM, 300},
    };
    for (const Case& k : cases) {
        const std::string shown =
            std::string(k.mode) + ", signal " + std::to_string(k.sig) + " at " + std::to_string(k.delay_ms) + " ms";
        const std::string mark = media.file("main-called");
        std::filesystem::remove(mark);
        auto e = env();
        e["XSCREENSAVER_WINDOW"] = "\x01unset";  // --root draws on the root window
        e["LD_PRELOAD"] = GLIMMERFEN_MAIN_MARK_LIB;
        e["GLIMMERFEN_MAIN_MARK"] = mark;
        Child c({program_path(), k.mode}, e);
        // Polled, not waited for: the test must not be woken by the mark itself (see the library).
        const auto poll_until = [&](const std::function<bool()>& done) {
            for (auto limit = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < limit;) {
                if (done()) return true;
                std::this_thread::sleep_for(200us);
            }
            return false;
        };
        ASSERT_TRUE(poll_until([&] { return std::filesystem::exists(mark) || !c.running(); })) << shown;
        const auto main_called = std::chrono::steady_clock::now();
        if (k.delay_ms == 0)
            ASSERT_TRUE(poll_until([&] { return holds_termination_signals(c.pid()) || !c.running(); })) << shown;
        else
            std::this_thread::sleep_until(main_called + Ms(k.delay_ms));
        ASSERT_TRUE(c.running()) << shown << ": it ended by itself before the signal";
        c.signal(k.sig);
        ASSERT_TRUE(c.wait_exit(10s)) << shown;
        EXPECT_EQ(c.exit_code(), 0) << shown;
    }
}
