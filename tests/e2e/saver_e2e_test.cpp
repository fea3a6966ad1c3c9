// The saver as the user meets it: the real program with "/s" on a private X server, a movie
// made by ffmpeg, screenshots read back pixel by pixel, real pointer and keyboard input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "x_harness.h"

// After the toolkit's headers (in the harness): Xlib's macros would break them.
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/scrnsaver.h>

using namespace glimmerfen::test;

namespace {

// Colours as the settings store holds them (0x00BBGGRR) and as screenshots show them.
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kGreen = qRgb(0, 255, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kWhite = qRgb(255, 255, 255);
const std::string kGreenStored = "65280";
const std::string kBlueStored = "16711680";

// A 320 x 240 movie of one solid colour.
constexpr int kMovW = 320, kMovH = 240;

void make_movie(const std::string& path, const std::string& colour_hex) {
    make_media(path, "color=c=" + colour_hex + ":s=" + std::to_string(kMovW) + "x" + std::to_string(kMovH));
}

struct Rect {
    int x, y, w, h;
    friend bool operator==(const Rect&, const Rect&) = default;
    friend std::ostream& operator<<(std::ostream& o, const Rect& r) {
        return o << r.w << "x" << r.h << "+" << r.x << "+" << r.y;
    }
};

class SaverE2EBase : public ::testing::Test {
protected:
    SaverE2EBase(int width, int height) : x(width, height) {}
    Xvfb x;
    TempDir dir;
    std::string movie = dir.file("red.mp4");

    void SetUp() override { make_movie(movie, "0xff0000"); }

    std::map<std::string, std::string> env() const {
        auto e = x.env();
        e["XDG_CONFIG_HOME"] = dir.path();
        return e;
    }

    // The movie red at 100 % on a green screen, unless the keys say otherwise.
    std::unique_ptr<Child> start(std::map<std::string, std::string> keys = {},
                                 const std::map<std::string, std::string>& more_env = {}) {
        keys.emplace("MovName", movie);
        keys.emplace("BGColor", kGreenStored);
        keys.emplace("PlaySize", "1");
        write_settings(dir.path(), keys);
        auto e = env();
        e.insert(more_env.begin(), more_env.end());
        auto c = std::make_unique<Child>(std::vector<std::string>{program_path(), "/s"}, e);
        EXPECT_NE(x.find_window("SAVER Screen", 10s), 0u) << c->err();
        return c;
    }

    QRgb pixel(int px, int py) const { return x.grab(px, py, 1, 1).pixel(0, 0); }

    // Waits until the screen shows `colour` at the point: the movie has drawn its frame.
    bool shows(int px, int py, QRgb colour, Ms timeout = 10s) const {
        return eventually([&] { return near_colour(pixel(px, py), colour); }, timeout);
    }

    // What is wrong with the screen for the movie (or a box of `inside`) to fill `r` with the
    // background just outside each of its edges; empty when all is right.
    std::string movie_faults(const Rect& r, QRgb background, QRgb inside = kRed) const {
        const QImage s = x.grab();
        auto at = [&](int px, int py) {
            return s.pixel(std::clamp(px, 0, s.width() - 1), std::clamp(py, 0, s.height() - 1));
        };
        std::string faults;
        auto check = [&](int px, int py, QRgb want, const char* where) {
            if (!near_colour(at(px, py), want))
                faults += std::string(where) + " at " + std::to_string(px) + "," + std::to_string(py) + "; ";
        };
        for (auto [px, py] : {std::pair{r.x + 2, r.y + 2},
                              {r.x + r.w - 3, r.y + 2},
                              {r.x + 2, r.y + r.h - 3},
                              {r.x + r.w - 3, r.y + r.h - 3}})
            check(px, py, inside, "movie");
        if (r.x > 0) check(r.x - 3, r.y + r.h / 2, background, "left of it");
        if (r.y > 0) check(r.x + r.w / 2, r.y - 3, background, "above it");
        if (r.x + r.w < s.width()) check(r.x + r.w + 2, r.y + r.h / 2, background, "right of it");
        if (r.y + r.h < s.height()) check(r.x + r.w / 2, r.y + r.h + 2, background, "below it");
        return faults;
    }

    void expect_movie_at(const Rect& r, QRgb background, const std::string& what) const {
        std::string faults;
        eventually([&] { return (faults = movie_faults(r, background)).empty(); }, 10s);
        EXPECT_EQ(faults, "") << what;
    }

    // Ends the saver and wipes what it left on the screen (nothing repaints the bare root of
    // Xvfb), so that the next run's pixels are its own.
    void end_and_wipe(std::unique_ptr<Child>& saver) {
        saver->signal(SIGKILL);
        ASSERT_TRUE(saver->wait_exit(5s));
        wipe();
    }

    void wipe() {
        ASSERT_TRUE(eventually([&] { return x.find_window("SAVER Screen") == 0; }, 5s));
        XClearWindow(x.connection(), x.root());
        XSync(x.connection(), False);
    }

    // The caption's box: the blue area that reaches the given screen corner.
    Rect caption_box(const QImage& s, bool right, bool bottom) const {
        const int cx = right ? s.width() - 1 : 0, cy = bottom ? s.height() - 1 : 0;
        const int dx = right ? -1 : 1, dy = bottom ? -1 : 1;
        int w = 0, h = 0;
        while (w < s.width() && near_colour(s.pixel(cx + dx * w, cy), kBlue, 40)) ++w;
        while (h < s.height() && near_colour(s.pixel(cx, cy + dy * h), kBlue, 40)) ++h;
        return {right ? s.width() - w : 0, bottom ? s.height() - h : 0, w, h};
    }

    bool cursor_is_blank() const {
        XFixesCursorImage* img = XFixesGetCursorImage(x.connection());
        if (!img) return false;
        bool blank = true;
        for (int i = 0; i < img->width * img->height; ++i)
            if ((img->pixels[i] >> 24) & 0xff) blank = false;
        XFree(img);
        return blank;
    }
};

class SaverE2E : public SaverE2EBase {
protected:
    SaverE2E() : SaverE2EBase(1024, 768) {}
};

// 2560 pixels are 38400 twips at 96 DPI: beyond a 16-bit number.
class SaverWideScreenE2E : public SaverE2EBase {
protected:
    SaverWideScreenE2E() : SaverE2EBase(2560, 1440) {}
};

// The same screen at a logical DPI where twips per pixel may not be a whole number.
class SaverDpiE2E : public SaverE2EBase, public ::testing::WithParamInterface<int> {
protected:
    SaverDpiE2E() : SaverE2EBase(2560, 1440) {}
};

bool server_saver_on(Display* d) {
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    const bool on = XScreenSaverQueryInfo(d, DefaultRootWindow(d), info) && info->state == ScreenSaverOn;
    XFree(info);
    return on;
}

void xset_s(const Xvfb& x, const char* what) { ASSERT_EQ(run({"xset", "s", what}, x.env()), 0); }

// CPU time (user and system) the process spends over `span`, in seconds.
double cpu_seconds_over(int pid, Ms span) {
    auto ticks = [pid] {
        std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        std::istringstream rest(stat.substr(stat.rfind(')') + 2));
        std::string field;
        long utime = 0, stime = 0;
        // After the name: state is field 3, utime 14, stime 15.
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) utime = std::stol(field);
            if (i == 15) stime = std::stol(field);
        }
        return utime + stime;
    };
    const long before = ticks();
    std::this_thread::sleep_for(span);
    return static_cast<double>(ticks() - before) / sysconf(_SC_CLK_TCK);
}

// How often the process's main thread, the user-interface thread, went to sleep over `span`:
// each of those is one wakeup afterwards.
long sleeps_over(int pid, Ms span) {
    auto count = [pid] {
        std::ifstream f("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(f, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
        return -1L;
    };
    const long before = count();
    std::this_thread::sleep_for(span);
    const long after = count();
    return before < 0 || after < 0 ? -1 : after - before;
}

}  // namespace

TEST_P(SaverDpiE2E, WindowAndFullScreenMovieCoverTheScreenExactly) {
    const std::string resources = dir.file("resources");
    std::ofstream(resources) << "Xft.dpi: " << GetParam() << "\n";
    ASSERT_EQ(run({"xrdb", "-merge", resources}, x.env()), 0);
    auto saver = start({{"PlaySize", "3"},
                        {"Strflg", "1"},
                        {"LblStr", "WWWW"},
                        {"LblFontSize", "20"},
                        {"LblBColor", kBlueStored},
                        {"LblPos", "3"}});
    ASSERT_TRUE(shows(2559, 1439, kBlue)) << "the caption in the screen's corner";
    const Window w = x.find_window("SAVER Screen");
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(x.connection(), w, &a));
    int left = -1, top = -1;
    Window child;
    XTranslateCoordinates(x.connection(), w, x.root(), 0, 0, &left, &top, &child);
    EXPECT_EQ((Rect{left, top, a.width, a.height}), (Rect{0, 0, 2560, 1440}));

    const Rect box = caption_box(x.grab(), true, true);
    EXPECT_TRUE(shows(0, 0, kRed)) << "the movie at the top-left corner";
    EXPECT_TRUE(shows(2559, 0, kRed)) << "the movie at the top-right corner";
    EXPECT_TRUE(shows(0, 1439 - box.h - 1, kRed)) << "the movie down to the caption's top";
    EXPECT_TRUE(shows(0, 1439, kGreen)) << "the background beside the caption";
    EXPECT_GT(box.x, 2000) << "the whole caption inside the screen";
}

INSTANTIATE_TEST_SUITE_P(Dpi, SaverDpiE2E, ::testing::Values(96, 100, 106, 110, 120, 144, 168, 192, 240, 288));

TEST_F(SaverE2E, TheServersSaverIsTurnedOffOnceAtTheStartAndNeverAgain) {
    xset_s(x, "activate");
    ASSERT_TRUE(eventually([&] { return server_saver_on(x.connection()); }, 5s));
    auto saver = start();
    ASSERT_TRUE(shows(512, 384, kRed));
    EXPECT_FALSE(server_saver_on(x.connection())) << "the movie is seen";

    xset_s(x, "activate");
    ASSERT_TRUE(server_saver_on(x.connection()));
    // The saver looks at the display every few hundred milliseconds: it must leave the
    // server's saver on at each of those looks.
    EXPECT_FALSE(eventually([&] { return !server_saver_on(x.connection()); }, 1500ms))
        << "the server's own saver may blank the display later";
    EXPECT_TRUE(saver->running());
}

TEST_F(SaverE2E, TheMovieRestsWhileTheServersSaverIsOn) {
    const std::string busy = dir.file("busy.mp4");
    make_media(busy, "testsrc=s=640x480:r=30", 10);
    auto saver = start({{"MovName", busy}});
    ASSERT_TRUE(eventually([&] { return !near_colour(pixel(512, 384), kGreen); }, 10s)) << "the movie plays";
    const double playing = cpu_seconds_over(saver->pid(), 3s);

    xset_s(x, "activate");
    // The player is paused at the saver's next look at the display; on a busy machine that
    // look may come late. Settled once a half second costs as little as the rest must.
    EXPECT_TRUE(eventually([&] { return cpu_seconds_over(saver->pid(), 500ms) < playing / 30; }, 10s))
        << "the movie comes to rest";
    const double resting = cpu_seconds_over(saver->pid(), 3s);
    EXPECT_LT(resting, playing / 5) << "playing " << playing << " s, resting " << resting << " s";

    xset_s(x, "reset");
    // Playing again, the movie changes the screen.
    const QImage still = x.grab(192, 144, 640, 480);
    EXPECT_TRUE(eventually([&] { return x.grab(192, 144, 640, 480) != still; }, 10s)) << "the movie plays again";
    const double back = cpu_seconds_over(saver->pid(), 3s);
    EXPECT_GT(back, playing / 3) << "playing " << playing << " s, back " << back << " s";
    EXPECT_TRUE(saver->running());
}

TEST_F(SaverWideScreenE2E, CoversAScreenWiderThanSixteenBitsOfTwips) {
    auto saver = start({{"PlaySize", "3"}});
    ASSERT_TRUE(shows(1280, 720, kRed));
    EXPECT_TRUE(shows(2557, 1437, kRed)) << "the window reaches the bottom-right corner";
    EXPECT_TRUE(shows(2, 2, kRed));
    x.xdotool({"key", "a"});
    EXPECT_TRUE(saver->wait_exit(2s));
}

TEST_F(SaverE2E, MovieRectangleForEachPlaySize) {
    struct Case {
        const char* play_size;
        Rect movie;
    } cases[] = {
        {"0", {432, 324, 160, 120}},  // 50 %, centred
        {"1", {352, 264, 320, 240}},  // 100 %
        {"2", {192, 144, 640, 480}},  // 200 %
        {"3", {0, 0, 1024, 768}},     // full screen, no caption
        {"7", {0, 0, 320, 240}},      // no such size: natural size, top left
    };
    for (const Case& c : cases) {
        auto saver = start({{"PlaySize", c.play_size}});
        expect_movie_at(c.movie, kGreen, std::string("PlaySize ") + c.play_size);
        end_and_wipe(saver);
    }
}

// The natural size is the size the movie is shown at. A phone's portrait movie: stored
// 160 x 90 with a rotation of 90 degrees, shown 90 x 160. And pixels twice as wide as
// high: stored 80 x 160, shown 160 x 160.
TEST_F(SaverE2E, MovieBoxHasTheShapeTheMovieIsShownAt) {
    const std::string stored = dir.file("stored.mp4"), portrait = dir.file("portrait.mp4"),
                      wide_pixels = dir.file("wide-pixels.mp4");
    make_media(stored, "color=c=0xff0000:s=160x90");
    ASSERT_EQ(run({"ffmpeg", "-loglevel", "error", "-y", "-i", stored, "-c", "copy", "-metadata:s:v:0", "rotate=90",
                   portrait}),
              0);
    const std::string narrow = dir.file("narrow.mp4");
    make_media(narrow, "color=c=0xff0000:s=80x160");
    ASSERT_EQ(run({"ffmpeg", "-loglevel", "error", "-y", "-i", narrow, "-vf", "setsar=2", "-pix_fmt", "yuv420p",
                   wide_pixels}),
              0);
    struct Case {
        const std::string& movie;
        const char* play_size;
        Rect box;
    } cases[] = {
        {portrait, "0", {489, 344, 45, 80}},    // 50 %
        {portrait, "1", {467, 304, 90, 160}},   // 100 %
        {portrait, "2", {422, 224, 180, 320}},  // 200 %
        {wide_pixels, "1", {432, 304, 160, 160}},
    };
    for (const Case& c : cases) {
        auto saver = start({{"MovName", c.movie}, {"PlaySize", c.play_size}});
        expect_movie_at(c.box, kGreen, c.movie + " at PlaySize " + c.play_size);
        end_and_wipe(saver);
    }
}

// A movie on a slow folder or a disk spinning up: its file opens only after 15 s, when the
// player has long stopped waiting for its size (5 s), and the screen is first laid out with
// the player's design size (an empty 239 x 179 box). Once the picture comes, the screen is
// as if the size had come in time.
TEST_F(SaverE2E, AMovieThatOpensLateEndsLaidOutAsIfItsSizeHadComeInTime) {
    // The movie's file opens when the test has seen the empty box.
    TempDir release;
    const std::string opens = release.file("opens");
    const std::map<std::string, std::string> slow{{"LD_PRELOAD", GLIMMERFEN_SLOW_OPEN},
                                                  {"GLIMMERFEN_SLOW_OPEN_PATH", movie},
                                                  {"GLIMMERFEN_SLOW_OPEN_UNTIL", opens}};
    struct Case {
        std::map<std::string, std::string> keys;
        Rect before, after;  // without a caption
    } cases[] = {
        {{{"PlaySize", "1"}}, {392, 294, 239, 179}, {352, 264, 320, 240}},
        {{{"PlaySize", "3"},
          {"Strflg", "1"},
          {"LblStr", "WWWW"},
          {"LblFontSize", "20"},
          {"LblBColor", kBlueStored},
          {"LblPos", "1"}},
         {0, 0, 1024, 768},
         {0, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        const std::string what = "PlaySize " + c.keys.at("PlaySize");
        auto saver = start(c.keys, slow);
        // A caption at the top right takes its height off the top of the full screen.
        int caption_h = 0;
        if (c.keys.count("Strflg")) {
            ASSERT_TRUE(shows(1023, 0, kBlue, 30s)) << what;
            caption_h = caption_box(x.grab(), true, false).h;
            ASSERT_GT(caption_h, 10) << what;
        }
        auto below_caption = [&](const Rect& r) { return Rect{r.x, r.y + caption_h, r.w, r.h - caption_h}; };
        std::string faults;
        eventually([&] { return (faults = movie_faults(below_caption(c.before), kGreen, qRgb(0, 0, 0))).empty(); },
                   30s);
        EXPECT_EQ(faults, "") << what << ": the empty box while the file is still opening";
        std::ofstream(opens).put('\n');
        eventually([&] { return (faults = movie_faults(below_caption(c.after), kGreen)).empty(); }, 60s);
        EXPECT_EQ(faults, "") << what << ": the picture once it plays";
        end_and_wipe(saver);
        std::filesystem::remove(opens);
    }
}

// A host ends the saver while the movie's file is still held up (a stalled network folder):
// the process may wait for the reader to let go, but the screen is the user's again at once.
TEST_F(SaverE2E, EndedWhileTheMovieStillOpensItLeavesTheScreenAtOnce) {
    const std::map<std::string, std::string> slow{{"LD_PRELOAD", GLIMMERFEN_SLOW_OPEN},
                                                  {"GLIMMERFEN_SLOW_OPEN_PATH", movie},
                                                  {"GLIMMERFEN_SLOW_OPEN_MS", "10000"}};
    auto saver = start({}, slow);
    ASSERT_TRUE(shows(0, 0, kGreen, 30s)) << saver->err();
    const Window window = x.find_window("SAVER Screen");
    ASSERT_TRUE(x.viewable(window));
    saver->signal(SIGTERM);
    const auto off_the_screen = [&] {
        XSync(x.connection(), False);
        return !x.viewable(window);
    };
    // Well before the file lets go of the reader.
    EXPECT_TRUE(eventually(off_the_screen, 4s));
    EXPECT_TRUE(saver->wait_exit(30s));
    EXPECT_EQ(saver->exit_code(), 0);
    wipe();
}

TEST_F(SaverE2E, CaptionInItsCornerWithItsColours) {
    struct Case {
        const char* pos;
        bool right, bottom;
    } cases[] = {{"0", false, false}, {"1", true, false}, {"2", false, true}, {"3", true, true}};
    for (const Case& c : cases) {
        auto saver = start({{"Strflg", "1"},
                            {"LblStr", "WWWW MMMM"},
                            {"LblFontSize", "20"},
                            {"LblColor", "16777215"},
                            {"LblBColor", kBlueStored},
                            {"LblPos", c.pos}});
        ASSERT_TRUE(shows(512, 384, kRed)) << c.pos;
        ASSERT_TRUE(shows(c.right ? 1023 : 0, c.bottom ? 767 : 0, kBlue)) << "LblPos " << c.pos;
        const QImage s = x.grab();
        const Rect box = caption_box(s, c.right, c.bottom);
        EXPECT_GT(box.w, 60) << c.pos;
        EXPECT_GT(box.h, 15) << c.pos;
        EXPECT_LT(box.w, 400) << c.pos;
        EXPECT_LT(box.h, 60) << c.pos;
        int white = 0;
        for (int py = box.y; py < box.y + box.h; ++py)
            for (int px = box.x; px < box.x + box.w; ++px) white += near_colour(s.pixel(px, py), kWhite, 60);
        EXPECT_GT(white, 50) << "the text is drawn in LblColor, LblPos " << c.pos;
        // The diagonally opposite corner shows the background, not another caption.
        EXPECT_TRUE(near_colour(s.pixel(c.right ? 0 : 1023, c.bottom ? 0 : 767), kGreen)) << c.pos;
        end_and_wipe(saver);
    }
}

TEST_F(SaverE2E, FullScreenMovieMakesRoomForTheCaption) {
    struct Case {
        const char* pos;
        bool bottom;
    } cases[] = {
        {"1", false},  // top right: the movie moves down by the caption's height
        {"2", true},   // bottom left: the movie stays at the top and ends above the caption
    };
    for (const Case& c : cases) {
        auto saver = start({{"PlaySize", "3"},
                            {"Strflg", "1"},
                            {"LblStr", "WWWW"},
                            {"LblFontSize", "20"},
                            {"LblBColor", kBlueStored},
                            {"LblPos", c.pos}});
        ASSERT_TRUE(shows(c.bottom ? 0 : 1023, c.bottom ? 767 : 0, kBlue)) << c.pos;
        const Rect box = caption_box(x.grab(), !c.bottom, c.bottom);
        ASSERT_GT(box.h, 10) << c.pos;
        // Beside the caption, in the strip the movie gave up, the background shows.
        expect_movie_at({0, c.bottom ? 0 : box.h, 1024, 768 - box.h}, kGreen, std::string("LblPos ") + c.pos);
        end_and_wipe(saver);
    }
}

TEST_F(SaverE2E, TheClockAdvances) {
    auto saver = start({{"Timeflg", "1"}, {"LblFontSize", "20"}, {"LblBColor", kBlueStored}, {"LblPos", "0"}});
    ASSERT_TRUE(shows(0, 0, kBlue));
    const QImage first = x.grab(0, 0, 200, 40);
    EXPECT_TRUE(eventually([&] { return x.grab(0, 0, 200, 40) != first; }, 1500ms))
        << "the caption changes within a second and a half";
    EXPECT_TRUE(saver->running());
}

TEST_F(SaverE2E, OnePixelPointerMoveEndsItWithinASecond) {
    auto saver = start();
    ASSERT_TRUE(shows(512, 384, kRed));
    x.xdotool({"mousemove_relative", "--", "1", "0"});
    const auto moved = std::chrono::steady_clock::now();
    ASSERT_TRUE(saver->wait_exit(3s));
    EXPECT_LT(std::chrono::steady_clock::now() - moved, 1s);
    EXPECT_EQ(saver->exit_code(), 0);
}

// A fixed text of 16 MB with the clock on: the caption is rebuilt every 500 ms, and input
// must still end the saver in time. The out-and-back move lies between two activity checks,
// so only the motion event, handled while the pointer is away, can see it.
TEST_F(SaverE2E, AHugeCaptionTextLeavesInputEndingItInTime) {
    const std::string huge(16 << 20, 'W');
    struct Case {
        const char* move;
        std::vector<std::string> xdotool;
    } cases[] = {
        {"a move", {"mousemove_relative", "--", "5", "0"}},
        {"an out-and-back move",
         {"mousemove_relative", "--", "40", "0", "sleep", "0.1", "mousemove_relative", "--", "-40", "0"}},
    };
    for (const Case& c : cases) {
        auto saver = start({{"Timeflg", "1"},
                            {"Strflg", "1"},
                            {"LblStr", huge},
                            {"LblBColor", kBlueStored},
                            {"LblPos", "0"}});
        ASSERT_TRUE(shows(1, 1, kBlue, 20s)) << c.move;
        ASSERT_TRUE(saver->running()) << c.move;
        // Two ticks of the clock, so that the move meets the caption being rebuilt.
        std::this_thread::sleep_for(1s);
        const auto moved = std::chrono::steady_clock::now();
        x.xdotool(c.xdotool);
        EXPECT_TRUE(saver->wait_exit(1500ms)) << c.move << " ends the saver";
        EXPECT_LT(std::chrono::steady_clock::now() - moved, 1s + 100ms) << c.move;
        if (saver->running()) {
            end_and_wipe(saver);
            continue;
        }
        EXPECT_EQ(saver->exit_code(), 0) << c.move;
        wipe();
    }
}

TEST_F(SaverE2E, WithoutInputItKeepsRunning) {
    auto saver = start();
    ASSERT_TRUE(shows(512, 384, kRed));
    std::this_thread::sleep_for(3s);
    EXPECT_TRUE(saver->running());
    const Window window = x.find_window("SAVER Screen");
    ASSERT_NE(window, 0u);
    const auto icons = x.icon_sizes(window);
    ASSERT_FALSE(icons.empty()) << "the window carries the program's icon";
    EXPECT_EQ(icons.front(), std::make_pair(16L, 16L));
}

// Nothing to play, no clock, no music: only the activity check (twice a second, with its
// questions to the server) is left to wake the program. Monitors, sleep and the music's end
// are not looked at on timers (that was some thirty wakeups a second).
TEST_F(SaverE2E, WithNothingChangingItWakesOnlyForItsActivityCheck) {
    auto saver = start({{"MovName", dir.file("no-such-movie.mp4")}});
    ASSERT_TRUE(shows(5, 5, kGreen));
    std::this_thread::sleep_for(1s);
    const long sleeps = sleeps_over(saver->pid(), 4s);
    ASSERT_GE(sleeps, 0) << "the process's status is readable";
    EXPECT_LT(sleeps, 4 * 8) << sleeps / 4.0 << " wakeups a second";
    EXPECT_TRUE(saver->running());
}

TEST_F(SaverE2E, KeyPressEndsItEvenWhenAnotherWindowHasTheFocus) {
    ForeignWindow other(x, "other program", 200, 200);
    for (const char* key : {"a", "shift"}) {
        auto saver = start();
        ASSERT_TRUE(shows(512, 384, kRed));
        EXPECT_TRUE(shows(100, 100, kGreen)) << "the saver covers the other window";
        // Without the saver's keyboard grab the key would go to the other window.
        x.xdotool({"windowfocus", std::to_string(other.id())});
        x.xdotool({"key", key});
        ASSERT_TRUE(saver->wait_exit(2s)) << key;
        EXPECT_EQ(saver->exit_code(), 0);
        wipe();
    }
}

TEST_F(SaverE2E, KeyboardHeldByAnotherClientAtTheStartIsTakenOnceFree) {
    ForeignWindow other(x, "other program", 200, 200);
    ASSERT_EQ(XGrabKeyboard(x.connection(), x.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
    XSync(x.connection(), False);
    auto saver = start();
    ASSERT_TRUE(shows(512, 384, kRed));
    XUngrabKeyboard(x.connection(), CurrentTime);
    XSync(x.connection(), False);
    // The saver tries again every 100 ms: the keyboard is then grabbed by another client
    // than this test, and the saver is the only other one here that asks for it.
    EXPECT_TRUE(eventually(
        [&] {
            const int grab = XGrabKeyboard(x.connection(), x.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
            if (grab == GrabSuccess) XUngrabKeyboard(x.connection(), CurrentTime);
            XSync(x.connection(), False);
            return grab == AlreadyGrabbed;
        },
        5s))
        << "the saver takes the keyboard";
    x.xdotool({"windowfocus", std::to_string(other.id())});
    x.xdotool({"key", "a"});
    EXPECT_TRUE(saver->wait_exit(2s));
}

TEST_F(SaverE2E, UnderAWindowManagerItStillCoversTheScreenAndTakesTheKeys) {
    Child wm({"openbox"}, x.env());
    ForeignWindow other(x, "other program", 300, 300);
    // The manager runs once it has put the other window into a frame of its own.
    ASSERT_TRUE(eventually(
        [&] {
            Window root, parent, *children = nullptr;
            unsigned n = 0;
            if (!XQueryTree(x.connection(), other.id(), &root, &parent, &children, &n)) return false;
            if (children) XFree(children);
            return parent != root;
        },
        5s))
        << wm.err();
    auto saver = start();
    ASSERT_TRUE(shows(512, 384, kRed));
    EXPECT_TRUE(shows(5, 5, kGreen)) << "no frame or title bar of the manager shows";
    EXPECT_TRUE(shows(150, 150, kGreen)) << "the other window is covered";
    x.xdotool({"windowfocus", std::to_string(other.id())});
    x.xdotool({"key", "a"});
    EXPECT_TRUE(saver->wait_exit(2s));
}

TEST_F(SaverE2E, ClickOnTheBareWindowEndsItClickOnTheMovieOrCaptionDoesNot) {
    struct Case {
        const char* where;
        int px, py;
        bool ends;
    } cases[] = {
        {"the movie", 512, 384, false},
        {"the caption", 5, 5, false},
        {"the bare window", 900, 700, true},
    };
    for (const Case& c : cases) {
        // The pointer is placed before the saver starts, so that the click comes without motion.
        x.xdotool({"mousemove", std::to_string(c.px), std::to_string(c.py)});
        auto saver = start({{"Strflg", "1"}, {"LblStr", "WWWW"}, {"LblBColor", kBlueStored}, {"LblPos", "0"}});
        ASSERT_TRUE(shows(512, 384, kRed));
        ASSERT_TRUE(shows(1, 1, kBlue));
        x.xdotool({"click", "1"});
        if (c.ends) {
            EXPECT_TRUE(saver->wait_exit(400ms)) << "a click on " << c.where << " ends the saver at once";
        } else {
            std::this_thread::sleep_for(1200ms);
            EXPECT_TRUE(saver->running()) << "a click on " << c.where << " is that control's own";
        }
        end_and_wipe(saver);
    }
}

TEST_F(SaverE2E, PointerIsInvisibleWhileItRunsAndBackAfterwards) {
    struct Case {
        const char* where;
        int px, py;
    } cases[] = {{"the bare window", 300, 300}, {"the movie's own window", 512, 384}};
    for (const Case& c : cases) {
        // Placed before the start: any motion while the saver runs would end it.
        x.xdotool({"mousemove", std::to_string(c.px), std::to_string(c.py)});
        ASSERT_TRUE(eventually([&] { return !cursor_is_blank(); }, 2s)) << "the check sees a visible pointer";
        auto saver = start({{"PlaySize", "0"}});
        ASSERT_TRUE(shows(512, 384, kRed));
        EXPECT_TRUE(eventually([&] { return cursor_is_blank(); }, 2s)) << "over " << c.where;
        x.xdotool({"key", "a"});
        ASSERT_TRUE(saver->wait_exit(3s));
        wipe();
    }
}

TEST_F(SaverE2E, MissingMovieStillGivesARunningSaverThatEndsOnInput) {
    auto saver = start({{"MovName", dir.file("no-such-movie.mp4")}});
    ASSERT_TRUE(shows(5, 5, kGreen));
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(saver->running());
    x.xdotool({"key", "space"});
    ASSERT_TRUE(saver->wait_exit(2s));
    EXPECT_EQ(saver->exit_code(), 0);
}

TEST_F(SaverE2E, ASecondSaverEndsAtOnceWhileTheFirstRuns) {
    auto saver = start();
    ASSERT_TRUE(shows(512, 384, kRed));
    Child second({program_path(), "/s"}, env());
    ASSERT_TRUE(second.wait_exit(5s));
    EXPECT_EQ(second.exit_code(), 0);
    EXPECT_TRUE(saver->running());
}
