// Hostile files and faults met by the real program: music whose decode would overflow,
// movie files that name other files or URLs, the X server going away at the start, huge
// host windows, a standard output nobody reads, a pipe in the settings file's place. The
// program never dies of a signal, never opens a connection, and stays within its memory.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "x_harness.h"

using namespace glimmerfen::test;

namespace {

// Whether one of the process's threads waits in the kernel on a pipe: for the other end to
// open it, or for room in it (the name of the last differs between kernels).
bool a_thread_waits_on_a_pipe(pid_t pid) {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream wchan(task.path() / "wchan");
        std::string where;
        std::getline(wchan, where);
        if (where == "wait_for_partner" || where == "pipe_write" || where == "anon_pipe_write") return true;
    }
    return false;
}

void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

std::string le(std::uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
    return s;
}

// An 8-bit mono PCM WAV of silence.
std::string mono_wav(std::uint32_t rate, std::uint32_t data_bytes) {
    return "RIFF" + le(36 + data_bytes, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) + le(rate, 4) +
           le(1, 2) + le(8, 2) + "data" + le(data_bytes, 4) + std::string(data_bytes, '\x80');
}

// The most resident memory the process has had, in MB (0 once it is gone).
long peak_mb(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    return 0;
}

// The peak once it has stopped growing: unchanged over half a second (or after 20 s).
long settled_peak_mb(int pid) {
    long before = -1, now = peak_mb(pid);
    for (int i = 0; i < 40 && now != before; ++i) {
        std::this_thread::sleep_for(500ms);
        before = now;
        now = peak_mb(pid);
    }
    return now;
}

// Far above the saver's own 150-300 MB, far below what the faults cost (0.8-7 GB).
constexpr long kPeakMb = 700;

// A TCP listener on the loopback interface that counts who connects.
class Listener {
public:
    Listener() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 16);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~Listener() { close(fd_); }
    int port() const { return port_; }
    // Connections made since the last call.
    int accepted() {
        int n = 0;
        for (int c; (c = accept(fd_, nullptr, nullptr)) >= 0; ++n) close(c);
        return n;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

class HostileE2E : public ::testing::Test {
protected:
    Xvfb x;
    TempDir dir;

    std::map<std::string, std::string> env() const {
        auto e = x.env();
        e["XDG_CONFIG_HOME"] = dir.path();
        return e;
    }

    std::string movie() {
        const std::string m = dir.file("m.mp4");
        if (!std::filesystem::exists(m)) make_media(m, "testsrc=s=160x120");
        return m;
    }

    // The saver's start is over once its window is mapped over the screen's top-left corner
    // (it waits off the screen until then): the music is open, the movie handed to the
    // player or refused, the pointer's first position taken. Input or signals given earlier
    // would meet a start that is still running, however long the machine makes it.
    bool saver_shown() const {
        const Window w = x.find_window("SAVER Screen");
        if (w == 0 || !x.viewable(w)) return false;
        int left = -1, top = -1;
        Window child;
        XTranslateCoordinates(x.connection(), w, x.root(), 0, 0, &left, &top, &child);
        return left == 0 && top == 0;
    }

    // Waits for the saver's start to end, or for the process to end first.
    bool started(Child& saver, Ms within = 20s) {
        return eventually([&] { return saver_shown() || !saver.running(); }, within) && saver.running();
    }

    // A pointer move or SIGTERM ends the saver within a second, with status 0 and none of
    // its windows left on the X server.
    void expect_ended_at_once(Child& saver, bool by_signal, const std::string& what) {
        const auto asked = std::chrono::steady_clock::now();
        if (by_signal) {
            saver.signal(SIGTERM);
        } else {
            const std::string to = std::to_string(100 + 7 * ++moves_);
            x.xdotool({"mousemove", "--sync", to, to});
        }
        const auto left = [&] {
            return std::max(Ms(0), std::chrono::duration_cast<Ms>(asked + 1s - std::chrono::steady_clock::now()));
        };
        const bool ended = saver.wait_exit(left());
        const auto took = std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - asked).count();
        ASSERT_TRUE(ended) << what << ": still running " << took << " ms after the " << (by_signal ? "signal" : "move");
        EXPECT_EQ(saver.exit_code(), 0) << what << ": " << saver.err();
        EXPECT_TRUE(eventually([&] { return x.find_window("SAVER Screen") == 0; }, left())) << what;
    }

    // The saver starts, runs a second with what it was given, stays under the memory bound,
    // and ends within 3 s of input with status 0.
    void expect_saver_survives(const std::string& what, const std::map<std::string, std::string>& extra = {}) {
        auto e = env();
        for (auto& [k, v] : extra) e[k] = v;
        Child saver({program_path(), "/s"}, e);
        ASSERT_TRUE(started(saver)) << what << " ended early: " << saver.exit_code() << " " << saver.err();
        ASSERT_FALSE(saver.wait_exit(1s)) << what << " ended early: " << saver.exit_code() << " " << saver.err();
        EXPECT_LT(peak_mb(saver.pid()), kPeakMb) << what;
        const std::string to = std::to_string(100 + 7 * ++moves_);
        x.xdotool({"mousemove", "--sync", to, to});
        ASSERT_TRUE(saver.wait_exit(3s)) << what << ": did not end within 3 s of input";
        EXPECT_EQ(saver.exit_code(), 0) << what << ": " << saver.err();
        // Until the server has removed its window, a new saver would take it for a running
        // copy and end at once.
        EXPECT_TRUE(eventually([&] { return x.find_window("SAVER Screen") == 0; }, 10s)) << what;
    }
    int moves_ = 0;
};

}  // namespace

TEST_F(HostileE2E, MusicWhoseWholeDecodeWouldOverflowIsRefused) {
    for (const auto& [what, rate, bytes] : std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>>{
             {"200 Hz, 2.4 MB", 200, 2'400'000}, {"1000 Hz, 12 MB", 1000, 12'000'000}, {"1 Hz, 2 KB", 1, 2'000}}) {
        const std::string wav = dir.file(std::to_string(rate) + ".wav");
        write_bytes(wav, mono_wav(rate, bytes));
        write_settings(dir.path(), {{"MovName", movie()}, {"BgmName", wav}});
        expect_saver_survives(what);
    }
}

TEST_F(HostileE2E, MovieFilesThatListOtherFilesAreNotFollowed) {
    const std::string self = dir.file("self.edl");
    write_bytes(self, "# mpv EDL v0\n" + self + "\n");
    // Five files of 60 lines, each naming the one before: 60^5 openings of the movie.
    std::string previous = movie();
    for (int level = 1; level <= 5; ++level) {
        std::string text = "# mpv EDL v0\n";
        for (int i = 0; i < 60; ++i) text += previous + "\n";
        previous = dir.file("fan" + std::to_string(level) + ".mp4");
        write_bytes(previous, text);
    }
    for (const auto& [what, file] :
         std::vector<std::pair<std::string, std::string>>{{"a list of itself", self}, {"a 60 x 5 fan-out", previous}}) {
        write_settings(dir.path(), {{"MovName", file}, {"PlaySize", "3"}});
        expect_saver_survives(what);
    }
}

TEST_F(HostileE2E, MovieFilesNamingUrlsOpenNoConnection) {
    Listener listener;
    const std::string at = "127.0.0.1:" + std::to_string(listener.port());
    const std::vector<std::pair<std::string, std::string>> files{
        {"http", "# mpv EDL v0\nhttp://" + at + "/a.mp4\n"},
        {"https", "# mpv EDL v0\nhttps://" + at + "/a.mp4\n"},
        {"rtsp", "# mpv EDL v0\nrtsp://" + at + "/a\n"},
        {"new_stream", "# mpv EDL v0\n" + movie() + "\n!new_stream\nhttp://" + at + "/b.mp4\n"},
        // Binary first lines: a cue sheet's comment, a stream description's junk line.
        {"cue", "REM \x01\x02\nFILE \"http://" + at + "/c.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"},
        {"rtp", "\x01\nv=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=x\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=video " +
                    std::to_string(listener.port()) + " RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"},
    };
    for (const auto& [what, text] : files) {
        const std::string file = dir.file(what + ".mp4");
        write_bytes(file, text);
        write_settings(dir.path(), {{"MovName", file}});
        expect_saver_survives(what);
        EXPECT_EQ(listener.accepted(), 0) << what << ": the saver connected to the listener";
    }
}

TEST_F(HostileE2E, TheXServerKilledDuringTheStartNeverEndsItByASignal) {
    const std::string wav = dir.file("music.wav");
    make_media(wav, "sine", 1);
    write_settings(dir.path(), {{"MovName", movie()}, {"BgmName", wav}, {"Dateflg", "1"}});
    const auto env_on = [&](const Xvfb& server) {
        auto e = server.env();
        e["XDG_CONFIG_HOME"] = dir.path();
        e["XSCREENSAVER_WINDOW"] = "\x01unset";
        return e;
    };
    for (const std::string mode : {"/s", "--root"}) {
        // Gone once the program's own connection has found it: while the toolkit connects,
        // and once it has connected, as it reads its screens (where the toolkit's platform
        // plugin reads a reply it never got).
        for (const std::string stage : {"connect", "screens"}) {
            auto server = std::make_unique<Xvfb>(Xvfb::FarNumber{});
            auto e = env_on(*server);
            const TempDir marks;
            const std::string held = marks.file("held"), go = marks.file("go");
            e["LD_PRELOAD"] = GLIMMERFEN_HELD_X_CONNECTION;
            e["GLIMMERFEN_HELD_X_AT"] = stage;
            e["GLIMMERFEN_HELD_X_MARK"] = held;
            e["GLIMMERFEN_HELD_X_GO"] = go;
            Child program({program_path(), mode}, e);
            ASSERT_TRUE(eventually([&] { return std::filesystem::exists(held); }, 20s))
                << mode << " " << stage << ": " << program.err();
            server.reset();
            std::ofstream{go};
            ASSERT_TRUE(program.wait_exit(10s)) << mode << " held at " << stage;
            EXPECT_GE(program.exit_code(), 0) << mode << " held at " << stage << ": died of signal "
                                              << -program.exit_code() << ": " << program.err();
        }
        for (int run = 0; run < 10; ++run) {
            auto server = std::make_unique<Xvfb>(Xvfb::FarNumber{});
            Child program({program_path(), mode}, env_on(*server));
            std::this_thread::sleep_for(Ms(250 + run * 39));  // 0.25 to 0.6 s after the launch
            server.reset();
            ASSERT_TRUE(program.wait_exit(10s)) << mode << " run " << run;
            EXPECT_GE(program.exit_code(), 0)
                << mode << " run " << run << " died of signal " << -program.exit_code() << ": " << program.err();
        }
    }
}

// An X server that takes the connection (the kernel's backlog does) and never answers: the
// saver, which has no window and no signal handler yet, still ends on SIGTERM with status 0,
// and gives up on such a display in time, saying so.
TEST_F(HostileE2E, AnXServerThatNeverAnswersHoldsNothingUp) {
    const Listener silent;
    auto e = env();
    e["DISPLAY"] = "127.0.0.1:" + std::to_string(silent.port() - 6000);  // TCP port 6000 + n
    e.erase("WAYLAND_DISPLAY");
    {
        Child saver({program_path(), "/s"}, e);
        std::this_thread::sleep_for(500ms);  // any moment of the wait will do
        ASSERT_TRUE(saver.running()) << saver.exit_code() << " " << saver.err();
        saver.signal(SIGTERM);
        ASSERT_TRUE(saver.wait_exit(1s)) << "still waiting for the display after SIGTERM";
        EXPECT_EQ(saver.exit_code(), 0) << saver.err();
    }
    Child saver({program_path(), "/s"}, e);
    ASSERT_TRUE(saver.wait_exit(20s)) << "still waiting for the display";
    EXPECT_EQ(saver.exit_code(), 1);
    EXPECT_NE(saver.err().find(e["DISPLAY"]), std::string::npos) << saver.err();
}

TEST_F(HostileE2E, AHugeHostWindowCostsNoMoreThanTheScreen) {
    write_settings(dir.path(), {{"MovName", movie()}, {"PlaySize", "3"}});
    ForeignWindow host(x, "host", 32767, 32767);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--window-id", std::to_string(host.id())},
                                                 std::vector<std::string>{"/p", std::to_string(host.id())}}) {
        std::vector<std::string> argv{program_path()};
        argv.insert(argv.end(), args.begin(), args.end());
        Child program(argv, env());
        const char* caption = args[0] == "/p" ? "preview window" : "SAVER Screen (hosted)";
        ASSERT_NE(x.find_window(caption, 20s), 0u) << args[0] << ": " << program.err();
        // The cost of a window comes as it is drawn: first the movie's or the preview's
        // picture shows, over the host's grey and the window's own black; what the window
        // costs may still be growing then.
        const auto drawn = [&] {
            const QRgb centre = x.grab(512, 384, 1, 1).pixel(0, 0);
            return !near_colour(centre, qRgb(0x80, 0x80, 0x80), 4) && !near_colour(centre, qRgb(0, 0, 0), 4);
        };
        ASSERT_TRUE(eventually([&] { return drawn() || !program.running(); }, 20s) && program.running())
            << args[0] << ": " << program.exit_code() << " " << program.err();
        EXPECT_LT(settled_peak_mb(program.pid()), kPeakMb) << args[0];
        program.signal(SIGTERM);
        ASSERT_TRUE(program.wait_exit(5s)) << args[0];
        EXPECT_EQ(program.exit_code(), 0) << args[0];
    }
}

TEST_F(HostileE2E, OutputToAPipeNobodyReadsKeepsItRunning) {
    write_settings(dir.path(), {{"MovName", movie()}});
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);  // nobody reads: the first write fails with a broken pipe
    const auto e = env();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        for (const auto& [k, v] : e) setenv(k.c_str(), v.c_str(), 1);
        setenv("QT_DEBUG_PLUGINS", "1", 1);  // the toolkit writes lines from its start on
        const std::string exe = program_path();
        execl(exe.c_str(), exe.c_str(), "/s", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    ASSERT_GT(pid, 0);
    int status = 0;
    bool shown = false, ended_early = false;
    eventually(
        [&] {
            ended_early = waitpid(pid, &status, WNOHANG) == pid;
            shown = !ended_early && saver_shown();
            return shown || ended_early;
        },
        20s);
    if (!ended_early) {
        x.xdotool({"mousemove", "--sync", "300", "300"});
        const bool ended = eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 5s);
        if (!ended) kill(pid, SIGKILL), waitpid(pid, &status, 0);
        EXPECT_TRUE(ended) << "did not end on input";
    }
    EXPECT_TRUE(shown);
    EXPECT_FALSE(ended_early) << "ended before the saver showed: status " << status;
    EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

TEST_F(HostileE2E, APipeInTheSettingsFilesPlaceReadsAsNoSettings) {
    std::filesystem::create_directories(dir.path() + "/Glimmerfen");
    ASSERT_EQ(mkfifo(settings_file(dir.path()).c_str(), 0600), 0);
    // Opening the pipe to read it would wait for a writer: the saver would never show.
    expect_saver_survives("a pipe as the settings file");
    struct stat st {};
    ASSERT_EQ(stat(settings_file(dir.path()).c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is left as it was";
}

TEST_F(HostileE2E, ABurstOfTerminationSignalsEndsItCleanly) {
    const std::string wav = dir.file("music.wav");
    make_media(wav, "sine", 1);
    write_settings(dir.path(), {{"MovName", movie()}, {"BgmName", wav}});
    for (int round = 0; round < 5; ++round) {
        Child saver({program_path(), "/s"}, env());
        ASSERT_TRUE(started(saver)) << "round " << round << ": " << saver.exit_code() << " " << saver.err();
        // Signals keep coming while the music is stopped and closed and the windows go.
        for (int i = 0; i < 100 && saver.running(); ++i) {
            saver.signal(SIGTERM);
            std::this_thread::sleep_for(2ms);
        }
        // The end takes some 0.1 s, under 0.5 s on a busy machine; what is tested is that it
        // comes, with status 0. The player's teardown waits for a read in progress, which a
        // busy disk may hold up for seconds.
        ASSERT_TRUE(saver.wait_exit(15s)) << "round " << round;
        EXPECT_EQ(saver.exit_code(), 0) << "round " << round << ": " << saver.err();
        ASSERT_TRUE(eventually([&] { return x.find_window("SAVER Screen") == 0; }, 10s));
    }
}

// Opens that hang (a network share asleep), on every thread the main one included: the
// saver still shows, and input or a signal ends it at once while the reader is still held.
TEST_F(HostileE2E, AReaderHeldOnEveryThreadNeverHoldsTheEndUp) {
    const std::string wav = dir.file("music.wav");
    make_media(wav, "sine", 5);
    for (const auto& [what, held] :
         std::vector<std::pair<std::string, std::string>>{{"movie", movie()}, {"music", wav}})
        for (const bool by_signal : {false, true}) {
            const std::string name = what + (by_signal ? ", SIGTERM" : ", pointer");
            write_settings(dir.path(), {{"MovName", movie()}, {"BgmName", what == "music" ? wav : ""}});
            auto e = env();
            e["LD_PRELOAD"] = GLIMMERFEN_SLOW_OPEN;
            e["GLIMMERFEN_SLOW_OPEN_PATH"] = held;
            e["GLIMMERFEN_SLOW_OPEN_MS"] = "20000";
            e["GLIMMERFEN_SLOW_OPEN_ALL_THREADS"] = "1";
            Child saver({program_path(), "/s"}, e);
            // Shown while the file is still held: the player gives its start 5 s at most.
            ASSERT_TRUE(started(saver, 12s)) << name << ": not shown while the file is held " << saver.err();
            expect_ended_at_once(saver, by_signal, name);
        }
}

// The settings file on a share that has gone to sleep: its open hangs, on every thread. The
// program cannot show anything before it has the settings, but a host's or the desktop's
// SIGTERM still ends it at once, with status 0, in every mode.
TEST_F(HostileE2E, ASettingsFileThatHangsGivesWayToSigterm) {
    write_settings(dir.path(), {{"MovName", movie()}});
    for (const char* mode : {"/s", "/c", "/p"}) {
        auto e = env();
        e["LD_PRELOAD"] = GLIMMERFEN_SLOW_OPEN;
        e["GLIMMERFEN_SLOW_OPEN_PATH"] = settings_file(dir.path());
        e["GLIMMERFEN_SLOW_OPEN_MS"] = "20000";
        e["GLIMMERFEN_SLOW_OPEN_ALL_THREADS"] = "1";
        std::vector<std::string> argv{program_path(), mode};
        if (std::string(mode) == "/p") argv.push_back(std::to_string(x.root()));
        Child program(argv, e);
        std::this_thread::sleep_for(1500ms);
        ASSERT_TRUE(program.running()) << mode << ": " << program.err();
        EXPECT_EQ(x.find_window("SAVER Screen"), 0u) << mode << ": the file was not held";
        EXPECT_EQ(x.find_window("Glimmerfen Setting"), 0u) << mode << ": the file was not held";
        const auto asked = std::chrono::steady_clock::now();
        program.signal(SIGTERM);
        ASSERT_TRUE(program.wait_exit(1s)) << mode << ": still running after the signal";
        EXPECT_EQ(program.exit_code(), 0) << mode << ": " << program.err();
        EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s) << mode;
    }
}

// SDL's disk driver writing into a pipe: nobody opens it (the device's open waits), or it
// is opened and never read (the mixer's writes, then its close, wait); a soundfont that is
// a pipe nobody writes. None of them keeps the saver from showing or from ending.
TEST_F(HostileE2E, ASoundOutputThatNeverTakesItsSamplesNeverHoldsTheEndUp) {
    const std::string wav = dir.file("music.wav");
    make_media(wav, "sine", 5);
    // One note, a quarter of a second long.
    const std::string mid = dir.file("note.mid");
    write_bytes(mid, std::string("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\x0C", 22) +
                         std::string("\0\x90\x3C\x40\x60\x80\x3C\x40\0\xFF\x2F\0", 12));
    const std::string pipe = dir.file("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string what, music;
        std::map<std::string, std::string> env;
        bool reader;  // the pipe opened by the test and never read
    } cases[] = {
        {"a device whose pipe nobody opens", wav, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", pipe}}, false},
        {"a device whose pipe is never read", wav, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", pipe}}, true},
        {"a soundfont that is a pipe", mid, {{"SDL_SOUNDFONTS", pipe}}, false},
    };
    for (const Case& c : cases)
        for (const bool by_signal : {false, true}) {
            const std::string name = c.what + (by_signal ? ", SIGTERM" : ", pointer");
            write_settings(dir.path(), {{"MovName", movie()}, {"BgmName", c.music}});
            const int reader = c.reader ? open(pipe.c_str(), O_RDONLY | O_NONBLOCK) : -1;
            auto e = env();
            for (const auto& [k, v] : c.env) e[k] = v;
            Child saver({program_path(), "/s"}, e);
            ASSERT_TRUE(started(saver, 12s)) << name << ": " << saver.exit_code() << " " << saver.err();
            // The music's start has reached the pipe and is stuck there.
            EXPECT_TRUE(eventually([&] { return a_thread_waits_on_a_pipe(saver.pid()); }, 10s))
                << name << ": no thread waits on the pipe";
            expect_ended_at_once(saver, by_signal, name);
            if (reader >= 0) close(reader);
        }
}

// A transport stream's clock starts late, so the player makes its repeat timeline a second
// time from where the first frame is. A text timeline naming a URL renamed over the movie
// right after the player's first open is never read: the checked file plays and nothing
// connects to the listener.
TEST_F(HostileE2E, AMovieSwappedAfterItsCheckIsNeverFollowed) {
    Listener listener;
    const std::string ts = dir.file("late.ts");
    // Red for its first second, blue for its second: a pass shows both, in that order.
    ASSERT_EQ(run({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "color=c=red:s=160x120:r=25:d=2", "-vf",
                   "drawbox=c=blue:t=fill:enable='gte(t,1)'", "-c:v", "mpeg2video", "-f", "mpegts", ts}),
              0);
    const std::string timeline = dir.file("timeline.txt");
    const std::string text = "# mpv EDL v0\nhttp://127.0.0.1:" + std::to_string(listener.port()) + "/a.mp4\n";
    write_bytes(timeline, text);
    write_settings(dir.path(), {{"MovName", ts}, {"PlaySize", "3"}});
    auto e = env();
    e["LD_PRELOAD"] = GLIMMERFEN_SLOW_OPEN;
    e["GLIMMERFEN_SLOW_OPEN_PATH"] = ts;
    e["GLIMMERFEN_SLOW_OPEN_SWAP_IN"] = timeline;
    Child saver({program_path(), "/s"}, e);
    ASSERT_TRUE(started(saver)) << saver.exit_code() << " " << saver.err();
    const auto shows = [&](QRgb colour) {
        return [&, colour] { return near_colour(x.grab(512, 384, 1, 1).pixel(0, 0), colour, 40); };
    };
    EXPECT_TRUE(eventually(shows(qRgb(255, 0, 0)), 10s)) << "the checked movie plays";
    // Past the remade timeline, into the next pass: the checked movie again.
    EXPECT_TRUE(eventually(shows(qRgb(0, 0, 255)), 10s)) << "its second second";
    EXPECT_TRUE(eventually(shows(qRgb(255, 0, 0)), 10s)) << "and its next pass";
    std::ifstream now(ts, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(now), {}), text) << "the timeline was renamed over it";
    EXPECT_EQ(listener.accepted(), 0) << "the saver connected to the listener";
    expect_ended_at_once(saver, false, "swapped movie");
}
