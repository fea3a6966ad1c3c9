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

// True while the process maps one of the libraries that only playing needs: the movie
// player's (libmpv, FFmpeg) and the music's (SDL2_mixer with SDL, FluidSynth, libcdio).
bool maps_a_player_library(int pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        for (const char* name : {"/libmpv.so", "/libavcodec.so", "/libavformat.so", "/libSDL2_mixer", "/libSDL2-",
                                 "/libfluidsynth.so", "/libcdio.so"})
            if (line.find(name) != std::string::npos) return true;
    return false;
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

// The dialog and the preview never play, and load none of those libraries: they cost what the
// toolkit costs. The saver loads them.
TEST_F(StartupE2E, OnlyTheModesThatPlayLoadThePlayersLibraries) {
    const std::string movie = config.file("red.mp4");
    make_media(movie, "color=c=0xff0000:s=320x240");
    write_settings(config.path(), movie_only_settings(movie, "1"));
    ForeignWindow pane(x, "pane", 152, 112);
    const struct {
        std::vector<std::string> args;
        const char* window;
        bool plays;
    } modes[] = {
        {{"/c"}, "Glimmerfen Setting", false},
        {{"/p", std::to_string(pane.id())}, "preview window", false},
        {{"/s"}, "SAVER Screen", true},
    };
    for (const auto& m : modes) {
        std::vector<std::string> argv{program_path()};
        argv.insert(argv.end(), m.args.begin(), m.args.end());
        Child c(argv, env());
        ASSERT_NE(x.find_window(m.window, 10s), 0u) << m.args[0] << c.err();
        EXPECT_EQ(maps_a_player_library(c.pid()), m.plays) << m.args[0];
        c.signal(SIGTERM);
        ASSERT_TRUE(c.wait_exit(5s)) << m.args[0];
        EXPECT_EQ(c.exit_code(), 0) << m.args[0];
    }
}

// A part of the program missing, or not a part of it, is named in one line on standard error,
// and the process ends with status 1. The dialog needs no module.
TEST_F(StartupE2E, AMissingOrBrokenPartIsNamedAndEndsWithStatusOne) {
    namespace fs = std::filesystem;
    TempDir lone_launcher, lone_program, broken_module;
    fs::copy_file(program_path(), lone_launcher.file("Glimmerfen.scr"));
    for (const TempDir* dir : {&lone_program, &broken_module})
        fs::copy_file(program_itself_path(), dir->file("Glimmerfen.scr"));
    std::ofstream(broken_module.file(fs::path(GLIMMERFEN_SAVER_MODULE).filename())) << "not a library\n";
    const struct {
        std::string program;
        const char* mode;
        const char* says;
    } cases[] = {
        {lone_launcher.file("Glimmerfen.scr"), "/s", "Glimmerfen.scr: プログラム本体「"},
        {lone_launcher.file("Glimmerfen.scr"), "/c", "Glimmerfen.scr: プログラム本体「"},
        {lone_program.file("Glimmerfen.scr"), "/s", "Glimmerfen.scr: 再生部を読み込めません（"},
        {lone_program.file("Glimmerfen.scr"), "--root", "Glimmerfen.scr: 再生部を読み込めません（"},
        {broken_module.file("Glimmerfen.scr"), "/s", "Glimmerfen.scr: 再生部を読み込めません（"},
    };
    for (const auto& k : cases) {
        const std::string shown = k.program + " " + k.mode;
        auto e = env();
        e["XSCREENSAVER_WINDOW"] = "\x01unset";
        Child c({k.program, k.mode}, e);
        ASSERT_TRUE(c.wait_exit(10s)) << shown;
        EXPECT_EQ(c.exit_code(), 1) << shown;
        const std::string err = c.err();
        EXPECT_EQ(err.find(k.says), err.rfind('\n', err.size() - 2) + 1) << shown << ": " << err;
        EXPECT_NE(err.find("インストールし直してください。\n"), std::string::npos) << shown << ": " << err;
    }
    Child dialog({lone_program.file("Glimmerfen.scr"), "/c"}, env());
    EXPECT_NE(x.find_window("Glimmerfen Setting", 10s), 0u) << dialog.err();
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

// A termination signal at any moment of the start ends the program with status 0, as one sent
// to a running saver does: never killed by the signal. The delays count from the start of the
// process (its spawn has returned: it runs the program's file), through the loading of the
// libraries before main, which takes 100-200 ms, and the toolkit's start after it. At 0 ms the
// signal goes as soon as the process holds the signals (blocked or caught), which the system
// cannot show any sooner. No case lies between that and 10 ms: on a loaded machine a process
// just started may wait that long for its first turn on a processor, and a signal before its
// first instruction would end it whatever it is.
TEST_F(StartupE2E, ATerminationSignalDuringTheStartEndsTheProgramWithStatusZero) {
    TempDir media;
    make_media(media.file("movie.mp4"), "testsrc=s=160x120");
    make_media(media.file("music.wav"), "sine=frequency=440", 5);
    write_settings(config.path(), {{"MovName", media.file("movie.mp4")}, {"BgmName", media.file("music.wav")}});
    struct Case {
        const char* mode;
        int sig;
        int delay_ms;
    };
    std::vector<Case> cases;
    for (const char* mode : {"/s", "/c", "--root"})
        for (const int delay : {0, 10, 20, 35, 50, 75, 100, 150, 250}) cases.push_back({mode, SIGTERM, delay});
    for (const int sig : {SIGINT, SIGHUP})
        for (const int delay : {10, 50}) cases.push_back({"/s", sig, delay});
    cases.push_back({"--root", SIGTERM, 400});
    for (const Case& k : cases) {
        const std::string shown =
            std::string(k.mode) + ", signal " + std::to_string(k.sig) + " at " + std::to_string(k.delay_ms) + " ms";
        auto e = env();
        e["XSCREENSAVER_WINDOW"] = "\x01unset";  // --root draws on the root window
        Child c({program_path(), k.mode}, e);
        const auto started = std::chrono::steady_clock::now();
        if (k.delay_ms == 0) {
            for (auto limit = started + 10s; !holds_termination_signals(c.pid()) && c.running();)
                ASSERT_LT(std::chrono::steady_clock::now(), limit) << shown;
        } else {
            std::this_thread::sleep_until(started + Ms(k.delay_ms));
        }
        ASSERT_TRUE(c.running()) << shown << ": it ended by itself before the signal";
        c.signal(k.sig);
        ASSERT_TRUE(c.wait_exit(10s)) << shown;
        EXPECT_EQ(c.exit_code(), 0) << shown << " (a negative status: killed by that signal)";
    }
}
