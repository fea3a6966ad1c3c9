// The idle starter (--idle MINUTES) on each kind of desktop that has no screen-saver host:
// a bare X server (its screen-saver extension), headless sway (org_kde_kwin_idle), KDE
// Plasma's compositor (ext-idle-notify-v1) and GNOME's (its IdleMonitor on the session bus).
// Each test owns its server; 0.05 minutes (3 s) of idleness starts the saver.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QString>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "session_desktop.h"
#include "wayland/window_advert.h"
#include "wayland_harness.h"

using namespace glimmerfen::test;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kIdleMinutes = "0.05";
constexpr auto kIdle = 3s;
// Time enough for an idle period and the saver's start, on a loaded machine.
constexpr auto kSaverBound = 20s;

// The saver processes ("Glimmerfen.scr /s") that `parent` started and that still run: the
// starter runs the program itself, the file it is.
std::vector<int> savers_of(int parent) {
    std::vector<int> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(e.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...: the name may hold spaces, so read after its last ')'.
        const auto close = line.rfind(')');
        if (close == std::string::npos || line.size() < close + 4 || line[close + 2] == 'Z') continue;
        if (std::stoi(line.substr(close + 4)) != parent) continue;
        std::ifstream cmdline(e.path() / "cmdline");
        std::string args((std::istreambuf_iterator<char>(cmdline)), {});
        if (args == program_itself_path() + std::string("\0/s\0", 4)) found.push_back(std::stoi(name));
    }
    return found;
}

// One saver, started by `starter`, within the bound; its process id (0 if none came).
int one_saver(Child& starter, Ms bound = kSaverBound) {
    std::vector<int> savers;
    eventually([&] { return !(savers = savers_of(starter.pid())).empty(); }, bound);
    return savers.size() == 1 ? savers[0] : 0;
}

bool saver_ended(int pid, Ms bound = 10s) {
    return eventually([&] { return kill(pid, 0) != 0; }, bound);
}

// The idle starter and a movie to show, for one desktop's environment.
struct IdleRun {
    TempDir dir;
    std::map<std::string, std::string> env;

    explicit IdleRun(std::map<std::string, std::string> desktop_env) : env(std::move(desktop_env)) {
        const std::string movie = dir.file("red.mp4");
        make_media(movie, "color=c=0xff0000:s=160x120");
        write_settings(dir.path(), movie_only_settings(movie, "1"));
        env["XDG_CONFIG_HOME"] = dir.path();
    }
    std::unique_ptr<Child> start(const std::string& minutes = kIdleMinutes) const {
        return std::make_unique<Child>(std::vector<std::string>{program_path(), "--idle", minutes}, env);
    }
};

// SIGTERM ends the starter with status 0, and its saver with it.
void expect_clean_end(Child& starter, int saver) {
    starter.signal(SIGTERM);
    ASSERT_TRUE(starter.wait_exit(15s));
    EXPECT_EQ(starter.exit_code(), 0) << starter.err();
    if (saver) {
        EXPECT_TRUE(saver_ended(saver));
    }
}

// The saver's window, as the saver announces it to the user's other processes on Wayland.
int advertised_saver(const std::string& runtime_dir) {
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_dir));
    return static_cast<int>(glimmerfen::WindowAdvert::holder(QStringLiteral("SAVER Screen")));
}

// A Wayland window with an idle inhibitor on it (tests/support/idle_inhibitor.c), once shown.
std::unique_ptr<Child> inhibitor(const std::map<std::string, std::string>& env) {
    auto c = std::make_unique<Child>(std::vector<std::string>{GLIMMERFEN_IDLE_INHIBITOR}, env);
    EXPECT_TRUE(eventually([&] { return c->out().find("inhibiting") != std::string::npos; }, 10s)) << c->err();
    return c;
}

}  // namespace

TEST(IdleCommandLine, AnythingButOnePositiveDecimalNumberIsRefusedOnOneLine) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--idle"},
                                                                                      {"--idle", "0"},
                                                                                      {"--idle", "0.0"},
                                                                                      {"--idle", "-1"},
                                                                                      {"--idle", "1e3"},
                                                                                      {"--idle", "abc"},
                                                                                      {"--idle", "10分"},
                                                                                      {"--idle", "1", "2"},
                                                                                      {"--idle", "71001"},
                                                                                      {"--idle", ""}}) {
        std::vector<std::string> argv{program_path()};
        argv.insert(argv.end(), args.begin(), args.end());
        Child c(argv, {{"DISPLAY", "\x01unset"}, {"WAYLAND_DISPLAY", "\x01unset"}});
        ASSERT_TRUE(c.wait_exit(10s));
        const std::string last = args.back();
        EXPECT_EQ(c.exit_code(), 1) << last;
        const std::string err = c.err();
        EXPECT_EQ(err.rfind("Glimmerfen.scr: --idle のあとに", 0), 0u) << last << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << last << ": " << err;
    }
}

TEST(IdleCommandLine, WithoutADesktopToAskItSaysSoAndEnds) {
    Child c({program_path(), "--idle", "1"}, {{"DISPLAY", "\x01unset"},
                                              {"WAYLAND_DISPLAY", "\x01unset"},
                                              {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"}});
    ASSERT_TRUE(c.wait_exit(10s));
    EXPECT_EQ(c.exit_code(), 1);
    EXPECT_NE(c.err().find("Glimmerfen.scr: 無操作の時間を知る手段がありません。"), std::string::npos) << c.err();
}

// A listening socket that accepts nobody, its queue of connections already full: a
// compositor that has stopped answering.
struct FullSocket {
    TempDir dir;
    std::string path = dir.file("wayland-full");
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::vector<int> waiting;
    FullSocket() {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        path.copy(addr.sun_path, sizeof addr.sun_path - 1);
        EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(listen(listener, 0), 0);
        for (;;) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
                EXPECT_EQ(errno, EAGAIN);
                close(fd);
                break;
            }
            waiting.push_back(fd);
        }
    }
    ~FullSocket() {
        for (const int fd : waiting) close(fd);
        close(listener);
    }
};

TEST(IdleCommandLine, ADesktopThatDoesNotAnswerNeverKeepsItFromEnding) {
    const std::string no_bus = "unix:path=/nonexistent";
    {
        // A stopped X server: the connection is taken, its greeting never comes.
        Xvfb x{Xvfb::FarNumber{}};
        IdleRun idle(x.env());
        idle.env["DBUS_SESSION_BUS_ADDRESS"] = no_bus;
        ASSERT_EQ(kill(x.server_pid(), SIGSTOP), 0);
        auto starter = idle.start();
        std::this_thread::sleep_for(1500ms);
        starter->signal(SIGTERM);
        const bool ended = starter->wait_exit(5s);
        kill(x.server_pid(), SIGCONT);
        ASSERT_TRUE(ended) << "held by a stopped X server";
        EXPECT_EQ(starter->exit_code(), 0) << starter->err();
    }
    // A compositor whose queue stays full: a bounded wait, then the reason.
    FullSocket compositor;
    Child c({program_path(), "--idle", "1"},
            {{"WAYLAND_DISPLAY", compositor.path}, {"DISPLAY", "\x01unset"}, {"DBUS_SESSION_BUS_ADDRESS", no_bus}});
    ASSERT_TRUE(c.wait_exit(10s)) << "held by a compositor that does not accept";
    EXPECT_EQ(c.exit_code(), 1);
    EXPECT_NE(c.err().find("Wayland のコンポジターに接続できません。"), std::string::npos) << c.err();
}

TEST(IdleOnXvfb, StartsTheSaverWhenIdleOnlyOnceAndAgainAfterInput) {
    Xvfb x;
    IdleRun idle(x.env());
    auto starter = idle.start();
    ASSERT_NE(x.find_window("SAVER Screen", kSaverBound), 0u) << starter->err();
    const int first = one_saver(*starter);
    ASSERT_NE(first, 0);
    // Still idle past another period, and a new idle period after a reset of the server's
    // count (which the saver does not take for input): the running saver is not joined by a
    // second one.
    std::this_thread::sleep_for(kIdle + 1s);
    EXPECT_EQ(savers_of(starter->pid()), std::vector<int>{first});
    ASSERT_EQ(run({"xset", "s", "reset"}, x.env()), 0);
    std::this_thread::sleep_for(kIdle + 1500ms);
    EXPECT_EQ(savers_of(starter->pid()), std::vector<int>{first});

    // Timed from before the input: the tool may take a while to end after the server has it.
    const auto input = Clock::now();
    x.xdotool({"mousemove", "10", "10"});
    ASSERT_TRUE(saver_ended(first)) << starter->err();
    EXPECT_EQ(x.find_window("SAVER Screen"), 0u);
    // The next saver comes after a whole new idle period counted from the input.
    const int second = one_saver(*starter);
    ASSERT_NE(second, 0) << starter->err();
    EXPECT_GE(Clock::now() - input, kIdle - 300ms);
    EXPECT_NE(x.find_window("SAVER Screen", 10s), 0u);
    expect_clean_end(*starter, second);
}

TEST(IdleOnXvfb, ResetsOfTheServersSaverKeepItAwayAndNoServerSettingChanges) {
    Xvfb x;
    int timeout_before = 0, interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(x.connection(), &timeout_before, &interval, &blanking, &exposures);
    IdleRun idle(x.env());
    // A video player's way of keeping the display awake: the server's saver reset each second.
    std::atomic<bool> playing{true};
    std::thread player([&] {
        while (playing) {
            run({"xset", "s", "reset"}, x.env());
            std::this_thread::sleep_for(1s);
        }
    });
    auto starter = idle.start();
    std::this_thread::sleep_for(2 * kIdle + 1s);
    EXPECT_TRUE(savers_of(starter->pid()).empty());
    EXPECT_EQ(x.find_window("SAVER Screen"), 0u);
    int timeout_after = 0;
    XGetScreenSaver(x.connection(), &timeout_after, &interval, &blanking, &exposures);
    EXPECT_EQ(timeout_after, timeout_before);
    playing = false;
    player.join();
    const int saver = one_saver(*starter);
    EXPECT_NE(saver, 0) << starter->err();
    expect_clean_end(*starter, saver);
}

TEST(IdleOnSway, StartsTheSaverWhenIdleAndAgainAfterAKey) {
    Sway sway(1, 640, 480);
    IdleRun idle(sway.env());
    auto starter = idle.start();
    ASSERT_TRUE(eventually([&] { return sway.window_rect("SAVER Screen") == QRect(0, 0, 640, 480); }, kSaverBound))
        << starter->err();
    const int first = one_saver(*starter);
    ASSERT_NE(first, 0);
    const auto input = Clock::now();
    sway.key("Shift_L");
    ASSERT_TRUE(saver_ended(first)) << starter->err();
    const int second = one_saver(*starter);
    ASSERT_NE(second, 0) << starter->err();
    EXPECT_GE(Clock::now() - input, kIdle - 300ms);
    EXPECT_TRUE(eventually([&] { return !sway.window_rect("SAVER Screen").isEmpty(); }, 10s));
    expect_clean_end(*starter, second);
}

TEST(IdleOnSway, AnIdleInhibitorKeepsItAway) {
    Sway sway(1, 640, 480);
    IdleRun idle(sway.env());
    auto video = inhibitor(sway.env());
    auto starter = idle.start();
    std::this_thread::sleep_for(2 * kIdle + 1s);
    EXPECT_TRUE(savers_of(starter->pid()).empty());
    EXPECT_TRUE(sway.window_rect("SAVER Screen").isEmpty());
    // The inhibitor gone, the user's idleness counts again.
    video.reset();
    const int saver = one_saver(*starter);
    EXPECT_NE(saver, 0) << starter->err();
    expect_clean_end(*starter, saver);
}

TEST(IdleOnKwin, StartsTheSaverWhenIdleAndAnIdleInhibitorKeepsItAway) {
    SessionDesktop kwin(SessionDesktop::Kind::kwin);
    IdleRun idle(kwin.env());
    {
        auto starter = idle.start();
        const int saver = one_saver(*starter);
        ASSERT_NE(saver, 0) << starter->err();
        EXPECT_TRUE(eventually([&] { return advertised_saver(kwin.client_runtime_dir()) == saver; }, 10s));
        std::this_thread::sleep_for(kIdle + 1s);
        EXPECT_EQ(savers_of(starter->pid()), std::vector<int>{saver});
        expect_clean_end(*starter, saver);
    }
    auto video = inhibitor(kwin.env());
    auto starter = idle.start();
    std::this_thread::sleep_for(2 * kIdle + 1s);
    EXPECT_TRUE(savers_of(starter->pid()).empty());
    video.reset();
    const int saver = one_saver(*starter);
    EXPECT_NE(saver, 0) << starter->err();
    expect_clean_end(*starter, saver);
}

TEST(IdleOnMutter, StartsTheSaverWhenIdleAndAgainAfterAKeyOrAMotion) {
    SessionDesktop mutter(SessionDesktop::Kind::mutter);
    IdleRun idle(mutter.env());
    auto starter = idle.start();
    int saver = one_saver(*starter);
    ASSERT_NE(saver, 0) << starter->err();
    for (const auto& [what, input] : std::vector<std::pair<std::string, std::function<void()>>>{
             {"a key", [&] { mutter.key(42); }}, {"a motion", [&] { mutter.move_pointer(5, 5); }}}) {
        // The saver takes its first pointer place a moment after its window is made, and a
        // place taken later is no motion: the input is repeated until it ends the saver.
        ASSERT_TRUE(eventually([&] { return advertised_saver(mutter.client_runtime_dir()) == saver; }, 10s)) << what;
        auto at = Clock::now();
        const bool ended = eventually(
            [&] {
                at = Clock::now();
                input();
                return saver_ended(saver, 1s);
            },
            15s);
        ASSERT_TRUE(ended) << what << ": " << starter->err();
        saver = one_saver(*starter);
        ASSERT_NE(saver, 0) << what << ": " << starter->err();
        EXPECT_GE(Clock::now() - at, kIdle - 300ms) << what;
    }
    expect_clean_end(*starter, saver);
}

TEST(IdleOnKwin, ASaverStartedWhenIdleShowsAndEndsOnInputAndComesBack) {
    // KWin's output as a window on an X server: xdotool's input reaches it as a desktop's
    // would, and the X server's picture is the compositor's.
    Xvfb x(640, 480);
    SessionDesktop kwin(x, SessionDesktop::Kind::kwin, 640, 480);
    IdleRun idle(kwin.env());
    auto starter = idle.start();
    int saver = one_saver(*starter);
    for (const auto& [what, input] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"a motion", {"mousemove", "100", "100"}}, {"a key", {"key", "shift"}}}) {
        ASSERT_NE(saver, 0) << what << ": " << starter->err();
        // The red movie at its own size in the middle of the output.
        ASSERT_TRUE(
            eventually([&] { return near_colour(x.grab(320, 240, 1, 1).pixel(0, 0), qRgb(255, 0, 0), 40); }, 15s))
            << what;
        auto at = Clock::now();
        // A place the saver takes after its first one is no motion: moved again until it ends.
        int step = 0;
        const bool ended = eventually(
            [&] {
                at = Clock::now();
                std::vector<std::string> args = input;
                if (args[0] == "mousemove") args[1] = args[2] = std::to_string(100 + 10 * ++step);
                x.xdotool(args);
                return saver_ended(saver, 1s);
            },
            15s);
        ASSERT_TRUE(ended) << what << ": " << starter->err();
        // The compositor draws the screen without the saver at its next frame, not at once.
        EXPECT_TRUE(
            eventually([&] { return !near_colour(x.grab(320, 240, 1, 1).pixel(0, 0), qRgb(255, 0, 0), 40); }, 2s))
            << what;
        saver = one_saver(*starter);
        ASSERT_NE(saver, 0) << what;
        EXPECT_GE(Clock::now() - at, kIdle - 300ms) << what;
    }
    expect_clean_end(*starter, saver);
}

TEST(IdleOnMutter, TheSaverItStartsIsShownUntilAKey) {
    // GNOME's compositor with its output as a window on an X server, whose picture is the
    // compositor's.
    Xvfb x(640, 480);
    SessionDesktop mutter(x, SessionDesktop::Kind::mutter, 640, 480);
    IdleRun idle(mutter.env());
    auto starter = idle.start();
    const int saver = one_saver(*starter);
    ASSERT_NE(saver, 0) << starter->err();
    const auto centre_red = [&] { return near_colour(x.grab(320, 240, 1, 1).pixel(0, 0), qRgb(255, 0, 0), 40); };
    ASSERT_TRUE(eventually(centre_red, 15s)) << starter->err();
    ASSERT_TRUE(eventually(
        [&] {
            mutter.key(42);
            return saver_ended(saver, 1s);
        },
        15s));
    EXPECT_FALSE(centre_red());
    expect_clean_end(*starter, 0);
}

TEST(IdleOnMutter, AnInhibitorInTheSessionManagerKeepsItAwayUntilItEnds) {
    // GNOME 43's compositor offers Wayland clients no idle-inhibit protocol: applications keep
    // GNOME awake through its session manager (GTK, the desktop portal and the desktop's
    // org.freedesktop.ScreenSaver all end there), as gnome-session-inhibit does.
    SessionDesktop gnome(SessionDesktop::Kind::mutter, 640, 480, true);
    IdleRun idle(gnome.env());
    const auto video = [&] {
        auto c = std::make_unique<Child>(
            std::vector<std::string>{"gnome-session-inhibit", "--inhibit", "idle", "--inhibit-only"}, gnome.env());
        EXPECT_TRUE(eventually([&] { return gnome.inhibited_actions() == 8; }, 10s)) << c->err();
        return c;
    };
    // An inhibitor older than the starter, then one that comes while it runs (made before
    // the key that ends the first saver, so that no idle period falls between the two).
    auto inhibitor = video();
    auto starter = idle.start();
    for (const std::string when : {"before the start", "while running"}) {
        std::this_thread::sleep_for(2 * kIdle + 1s);
        EXPECT_TRUE(savers_of(starter->pid()).empty()) << when;
        inhibitor.reset();
        const auto released = Clock::now();
        ASSERT_TRUE(eventually([&] { return gnome.inhibited_actions() == 0; }, 10s)) << when;
        const int saver = one_saver(*starter);
        ASSERT_NE(saver, 0) << when << ": " << starter->err();
        // A whole idle period counted from the inhibitor's end, not at once.
        EXPECT_GE(Clock::now() - released, kIdle - 300ms) << when;
        if (when == "while running") {
            expect_clean_end(*starter, saver);
            break;
        }
        inhibitor = video();
        ASSERT_TRUE(eventually(
            [&] {
                gnome.key(42);
                return saver_ended(saver, 1s);
            },
            15s));
    }
}
