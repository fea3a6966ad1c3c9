// The movie player widget for real: libmpv drawing into the widget's native window on a
// private Xvfb, movies of known colour and size made by ffmpeg, real clicks by xdotool.
#include <gtest/gtest.h>
#include <mpv/client.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <regex>
#include <thread>

#include "x_harness.h"

using namespace glimmerfen::test;

namespace {

const QRgb kMovie = qRgb(0x33, 0x66, 0xcc);  // the solid movie's colour
const QRgb kHost = qRgb(0x40, 0x40, 0x40);   // the window around the player
const QRgb kRed = qRgb(0xcc, 0x33, 0x33), kBlue = qRgb(0x33, 0x33, 0xcc);

void ffmpeg(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"ffmpeg", "-loglevel", "error", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_EQ(run(argv, {}, 60s), 0);
}

// The player in a window of its own process (tests/support/player_host.cpp).
class Host {
public:
    Host(const Xvfb& x, const std::vector<std::string>& steps, const std::map<std::string, std::string>& env = {})
        : process_(argv(steps), merged(x.env(), env)) {
        // A host that has ended will never get ready: said at once, with how it ended.
        const bool ready =
            eventually([&] { return process_.out().find("ready ") != std::string::npos || !process_.running(); }, 20s);
        if (!ready || process_.out().find("ready ") == std::string::npos)
            throw std::runtime_error("player host did not get ready (" +
                                     (process_.running() ? std::string("still running")
                                                         : "ended with " + std::to_string(process_.exit_code())) +
                                     "): " + process_.err());
        std::smatch m;
        const std::string out = process_.out();
        if (std::regex_search(out, m, std::regex("ready (\\d+) (\\d+)"))) top_ = std::stoul(m[1]);
    }
    // The "size W H ms T" lines, one for each file step.
    struct Size {
        int w, h, ms;
    };
    std::vector<Size> sizes() const {
        std::vector<Size> out;
        const std::string text = process_.out();
        const std::regex line("size (-?\\d+) (-?\\d+) ms (\\d+)");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
            out.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3])});
        return out;
    }
    std::string out() const { return process_.out(); }
    std::string err() const { return process_.err(); }
    Window top() const { return top_; }
    int pid() const { return process_.pid(); }

private:
    static std::map<std::string, std::string> merged(std::map<std::string, std::string> a,
                                                     const std::map<std::string, std::string>& b) {
        for (const auto& [k, v] : b) a[k] = v;
        return a;
    }
    static std::vector<std::string> argv(const std::vector<std::string>& steps) {
        std::vector<std::string> a{GLIMMERFEN_PLAYER_HOST};
        a.insert(a.end(), steps.begin(), steps.end());
        return a;
    }
    mutable Child process_;
    Window top_ = 0;
};

class PlayerE2E : public ::testing::Test {
protected:
    Xvfb x;
    TempDir media;

    QRgb pixel(int px, int py) const { return x.grab(px, py, 1, 1).pixel(0, 0); }
    bool shows(int px, int py, QRgb colour, Ms timeout = 3s) const {
        return eventually([&] { return near_colour(pixel(px, py), colour); }, timeout);
    }
    // A solid 320 x 240 movie in kMovie, two seconds long.
    std::string solid_movie() {
        const std::string path = media.file("solid.mp4");
        ffmpeg({"-f", "lavfi", "-i", "color=c=0x3366cc:s=320x240:r=25:d=2", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                path});
        return path;
    }
    // Half a second of red, then half a second of blue.
    std::string two_colour_movie() {
        const std::string path = media.file("two.mp4");
        ffmpeg({"-filter_complex",
                "color=c=0xcc3333:s=160x120:r=25:d=0.5[a];color=c=0x3333cc:s=160x120:r=25:d=0.5[b];"
                "[a][b]concat=n=2:v=1:a=0",
                "-c:v", "libx264", "-pix_fmt", "yuv420p", path});
        return path;
    }
    // How often the colour at (px, py) changes between red and blue within `span`.
    int colour_changes(int px, int py, Ms span) const {
        int changes = 0;
        int last = -1;
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            const QRgb p = pixel(px, py);
            const int now = near_colour(p, kRed, 40) ? 0 : near_colour(p, kBlue, 40) ? 1 : -1;
            if (now >= 0 && last >= 0 && now != last) ++changes;
            if (now >= 0) last = now;
            std::this_thread::sleep_for(30ms);
        }
        return changes;
    }
};

}  // namespace

TEST_F(PlayerE2E, TakesTheNaturalSizeWhileHiddenAndShowsThePicture) {
    Host host(x, {"show", "hide", "file", solid_movie(), "show"});
    const auto sizes = host.sizes();
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].w, 320);
    EXPECT_EQ(sizes[0].h, 240);
    EXPECT_TRUE(shows(160, 120, kMovie));
    EXPECT_TRUE(shows(2, 2, kMovie));
    EXPECT_TRUE(shows(317, 237, kMovie));
    EXPECT_TRUE(shows(323, 120, kHost));
    EXPECT_TRUE(shows(160, 243, kHost));
}

TEST_F(PlayerE2E, StretchesThePictureToItsGeometry) {
    const std::string movie = solid_movie();
    struct Case {
        int w, h, left, top;
    } cases[] = {{600, 400, 20, 30}, {100, 50, 500, 400}};
    for (const Case& c : cases) {
        Host host(x, {"file", movie, "geometry", std::to_string(c.w), std::to_string(c.h), std::to_string(c.left),
                      std::to_string(c.top), "show"});
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const struct Probe {
            int px, py;
            QRgb colour;
        } probes[] = {
            {c.left + 2, c.top + 2, kMovie},      {c.left + c.w - 3, c.top + c.h - 3, kMovie},
            {c.left - 3, c.top + c.h / 2, kHost}, {c.left + c.w + 2, c.top + c.h / 2, kHost},
            {c.left + c.w / 2, c.top - 3, kHost}, {c.left + c.w / 2, c.top + c.h + 2, kHost},
        };
        for (const Probe& p : probes)
            EXPECT_TRUE(shows(p.px, p.py, p.colour))
                << "at " << p.px << "," << p.py << ": " << std::hex << pixel(p.px, p.py) << std::dec
                << "; the host said " << host.out();
    }
}

TEST_F(PlayerE2E, KeepsPlayingAcrossLoops) {
    Host host(x, {"show", "hide", "file", two_colour_movie(), "show"});
    ASSERT_TRUE(
        eventually([&] { return near_colour(pixel(80, 60), kRed, 40) || near_colour(pixel(80, 60), kBlue, 40); }, 3s));
    // Four seconds are four passes of the one-second movie: eight changes of colour.
    EXPECT_GE(colour_changes(80, 60, 4s), 6);
}

TEST_F(PlayerE2E, AFileWithoutAPictureKeepsTheSizeTheControlHad) {
    const std::string movie = solid_movie();
    const std::string text = media.file("notes.txt");
    std::ofstream(text) << "not a movie\n" << movie << "\n";
    const std::string sound = media.file("tone.wav");
    ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", sound});
    const std::string never = media.file("never");  // a pipe that nobody writes: no answer at all
    ASSERT_EQ(mkfifo(never.c_str(), 0600), 0);
    struct Case {
        std::string name;
        int most_ms;
    } cases[] = {{"", 1000},   {media.file("missing.mp4"), 2000}, {text, 2000}, {sound, 2000}, {media.path(), 2000},
                 {never, 6500}};
    for (const Case& c : cases) {
        SCOPED_TRACE("file \"" + c.name + "\"");
        Host host(x, {"show", "hide", "file", movie, "file", c.name, "show"});
        const auto sizes = host.sizes();
        ASSERT_EQ(sizes.size(), 2u);
        EXPECT_EQ(sizes[1].w, 320);
        EXPECT_EQ(sizes[1].h, 240);
        EXPECT_LE(sizes[1].ms, c.most_ms);
    }
    // Nothing played before: the control keeps the size it was given.
    Host fresh(x, {"geometry", "200", "150", "0", "0", "autosize", "1", "file", text, "show"});
    ASSERT_EQ(fresh.sizes().size(), 1u);
    EXPECT_EQ(fresh.sizes()[0].w, 200);
    EXPECT_EQ(fresh.sizes()[0].h, 150);
}

// An option mpv does not take is told on standard error, in one line that names it with
// mpv's words for the error. Without one that keeps the player to the one file, the movie
// is refused as a file that cannot be played is: the control keeps its size, no picture.
TEST_F(PlayerE2E, AnOptionMpvDoesNotTakeIsToldAndASafetyOneRefusesTheMovie) {
    const std::string movie = solid_movie();
    const std::string not_found = mpv_error_string(MPV_ERROR_OPTION_NOT_FOUND);
    struct Case {
        std::string name, value, cost;
        bool plays;
        std::string error;
    } cases[] = {
        {"no-such-option", "yes", "refuse", false, not_found},
        {"ordered-chapters", "sometimes", "refuse", false, mpv_error_string(MPV_ERROR_OPTION_ERROR)},
        {"no-such-option", "yes", "report", true, not_found},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + "=" + c.value + " " + c.cost);
        Host host(x, {"option", c.name, c.value, c.cost, "geometry", "200", "150", "0", "0", "autosize", "1", "file",
                      movie, "show"});
        const auto sizes = host.sizes();
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes[0].w, c.plays ? 320 : 200);
        EXPECT_EQ(sizes[0].h, c.plays ? 240 : 150);
        EXPECT_EQ(shows(100, 75, kMovie, c.plays ? 3s : 2s), c.plays);
        const std::string err = host.err();
        const auto told = err.find(c.name);
        ASSERT_NE(told, std::string::npos) << err;
        const auto line_end = err.find('\n', told);
        EXPECT_NE(err.substr(told, line_end - told).find(c.error), std::string::npos) << err;
    }
}

// The size the container announces is only a first guess: the picture's own size decides,
// and a file whose picture never decodes leaves the control as it was.
TEST_F(PlayerE2E, TheContainersSizeNeverOutlastsThePicturesOwn) {
    const std::string wide = media.file("wide.mp4");  // 320 x 240 stored, pixels twice as wide
    ffmpeg({"-f", "lavfi", "-i", "color=c=0x3366cc:s=320x240:r=25:d=1", "-vf", "setsar=2/1", "-c:v", "libx264",
            "-pix_fmt", "yuv420p", wide});
    // Everything up to the first sample: the container tells the size, no frame follows.
    const std::string whole = media.file("whole.mp4");
    ffmpeg({"-f", "lavfi", "-i", "color=c=0x3366cc:s=640x480:r=25:d=1", "-c:v", "libx264", "-pix_fmt", "yuv420p",
            "-movflags", "+faststart", whole});
    const std::string bytes = read_file(whole);
    const auto mdat = bytes.find("mdat");
    ASSERT_NE(mdat, std::string::npos);
    const std::string cut = media.file("cut.mp4");
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, mdat + 4);
    struct Case {
        std::string file;
        int w, h;
    } cases[] = {{wide, 640, 240}, {cut, 200, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Host host(x, {"geometry", "200", "150", "0", "0", "autosize", "1", "file", c.file, "show"});
        const auto sizes = host.sizes();
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes[0].w, c.w);
        EXPECT_EQ(sizes[0].h, c.h);
    }
}

TEST_F(PlayerE2E, ClicksOnTheMovieStayWithIt) {
    Host host(x, {"file", solid_movie(), "show"});
    ASSERT_TRUE(shows(100, 100, kMovie));
    x.xdotool({"mousemove", "100", "100", "click", "1", "click", "3", "click", "--repeat", "2", "1"});
    x.xdotool({"mousemove", "500", "400", "click", "1"});
    ASSERT_TRUE(eventually([&] { return host.out().find("parent-press 500 400") != std::string::npos; }, 3s))
        << "a click beside the movie reaches the window";
    EXPECT_EQ(host.out().find("parent-press 100 100"), std::string::npos) << host.out();
}

TEST_F(PlayerE2E, PlaysOnInAWindowReparentedLater) {
    ForeignWindow pane(x, "host pane", 700, 520);
    Host host(x, {"show", "hide", "file", two_colour_movie(), "show"});
    ASSERT_NE(host.top(), 0u);
    XReparentWindow(x.connection(), host.top(), pane.id(), 30, 20);
    XSync(x.connection(), False);
    EXPECT_TRUE(shows(30 + 640 + 10, 20 + 240, qRgb(0x80, 0x80, 0x80))) << "the pane around the window";
    EXPECT_GE(colour_changes(30 + 80, 20 + 60, 2500ms), 3) << "the movie plays on at its new place";
}

// mpv's X11 output resets Xlib's error handler to the fatal default when it closes; the
// program's own (ignore protocol errors) must be back afterwards.
TEST_F(PlayerE2E, XErrorsStayHarmlessAfterMpvsOutputCloses) {
    const std::string movie = solid_movie();
    const std::vector<std::vector<std::string>> runs = {
        {"file", movie, "show", "file", media.file("missing.mp4"), "xerror-after", "1000"},
        {"file", movie, "show", "destroy-player", "xerror-after", "500"},
    };
    for (const auto& steps : runs) {
        SCOPED_TRACE(steps[3]);
        Host host(x, steps);
        EXPECT_TRUE(eventually([&] { return host.out().find("survived-xerror") != std::string::npos; }, 4s))
            << host.out();
    }
}

TEST_F(PlayerE2E, PlaysOnAfterMovingToAnotherWindow) {
    Host host(x, {"file", solid_movie(), "show", "move-to-new-window"});
    EXPECT_TRUE(shows(700 + 160, 120, kMovie, 5s)) << "the picture in the window it moved to";
    EXPECT_TRUE(shows(160, 120, kHost)) << "and no longer in the first";
}

// The movie's sound goes through mpv's ordinary audio output. Without a sound card mpv falls
// back to SDL, whose disk driver writes the mix to a file: the capture shows what Volume and
// Mute did (16-bit samples, where mpv steps its gain in 1/256ths: -20 dB comes out -19.9).
TEST_F(PlayerE2E, VolumeAndMuteReachTheMoviesSound) {
    const std::string movie = media.file("tone.mkv");
    ffmpeg({"-f", "lavfi", "-i", "color=c=0x3366cc:s=160x120:r=25:d=2", "-f", "lavfi", "-i",
            "sine=frequency=440:sample_rate=48000:duration=2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a",
            "pcm_s16le", "-ac", "1", movie});
    // The median RMS of the capture's 10 ms blocks that hold any sound: silence before
    // playback, and the gaps a starved machine leaves when the sound device runs dry, do not
    // count; a capture without a sound is 0.
    auto level = [&](const std::vector<std::string>& settings) {
        const std::string capture = media.file("mix.raw");
        std::vector<std::string> steps = settings;
        steps.insert(steps.end(), {"file", movie, "show"});
        {
            Host host(x, steps, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", capture}});
            std::this_thread::sleep_for(2500ms);
        }
        const std::string bytes = read_file(capture);
        EXPECT_GT(bytes.size(), 48000u) << "about a second of sound at least";
        constexpr std::size_t kBlock = 480;
        std::vector<double> blocks;
        for (std::size_t at = 0; at + 2 * kBlock <= bytes.size(); at += 2 * kBlock) {
            double sum = 0;
            for (std::size_t i = 0; i < kBlock; ++i) {
                std::int16_t v;
                std::memcpy(&v, bytes.data() + at + 2 * i, 2);
                sum += double(v) * v;
            }
            if (sum > 0) blocks.push_back(std::sqrt(sum / kBlock));
        }
        if (blocks.empty()) return 0.0;
        std::nth_element(blocks.begin(), blocks.begin() + blocks.size() / 2, blocks.end());
        return blocks[blocks.size() / 2];
    };
    const double full = level({"volume", "0"});
    ASSERT_GT(full, 1000.0) << "the tone is heard at 0 dB";
    EXPECT_NEAR(20 * std::log10(level({"volume", "-600"}) / full), -6.0, 0.2);
    EXPECT_NEAR(20 * std::log10(level({"volume", "-2000"}) / full), -20.0, 0.3);
    EXPECT_EQ(level({"volume", "-10000"}), 0.0);
    EXPECT_EQ(level({"volume", "0", "mute", "1"}), 0.0);
}

namespace {

// The native window inside the player that mpv draws in: its size in pixels.
QSize drawn_window_size(const Xvfb& x, Window player) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    QSize size;
    if (XQueryTree(x.connection(), player, &root, &parent, &children, &n) && n > 0) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(x.connection(), children[0], &a)) size = QSize(a.width, a.height);
    }
    if (children) XFree(children);
    return size;
}

Window player_window(const Host& host) {
    std::smatch m;
    const std::string out = host.out();
    return std::regex_search(out, m, std::regex("ready \\d+ (\\d+)")) ? std::stoul(m[1]) : 0;
}

}  // namespace

// A rectangle that reaches past the window is drawn only where it is seen, and what is seen
// is what the whole rectangle shows: a 640 x 480 movie of four coloured quadrants with a
// white mark at its centre, at 1280 x 960 on a 1024 x 768 screen, against the same
// rectangle wholly on a larger screen.
TEST_F(PlayerE2E, AtTwiceItsSizeTheVisiblePartIsThePictureOfTheWholeRectangle) {
    const std::string movie = media.file("quadrants.mp4");
    ffmpeg({"-f", "lavfi", "-i", "color=c=0xcc3333:s=640x480:r=25:d=2", "-vf",
            "drawbox=x=320:y=0:w=320:h=240:color=0x33cc33:t=fill,"
            "drawbox=x=0:y=240:w=320:h=240:color=0x3333cc:t=fill,"
            "drawbox=x=320:y=240:w=320:h=240:color=0xcccc33:t=fill,"
            "drawbox=x=310:y=230:w=20:h=20:color=0xffffff:t=fill",
            "-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv420p", movie});
    const int w = 1280, h = 960;
    const QRgb kMark = qRgb(0xff, 0xff, 0xff);
    auto steps = [&](int left, int top) {
        return std::vector<std::string>{
            "fullscreen",        "file", movie, "geometry", std::to_string(w), std::to_string(h), std::to_string(left),
            std::to_string(top), "show"};
    };
    Xvfb large(1600, 1200);
    Host whole(large, steps(100, 100));
    // The mark alone may be up before the whole rectangle is: the reference is taken once
    // the rectangle shows the mark and two grabs in a row agree.
    QImage reference;
    ASSERT_TRUE(eventually(
        [&] {
            const QImage shot = large.grab(100, 100, w, h);
            const bool same = shot == reference && near_colour(shot.pixel(w / 2, h / 2), kMark);
            reference = shot;
            return same;
        },
        20s));

    // Centred as at 200 % (cut on all four sides), and reaching past two edges only, at odd
    // offsets.
    struct Case {
        int left, top;
    } cases[] = {{(1024 - w) / 2, (768 - h) / 2}, {301, 207}, {-517, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.left) + "," + std::to_string(c.top));
        Host part(x, steps(c.left, c.top));
        const QRect seen = QRect(c.left, c.top, w, h) & QRect(0, 0, 1024, 768);
        EXPECT_EQ(drawn_window_size(x, player_window(part)), seen.size());
        // The quadrants' colours and the mark where the whole rectangle has them.
        const QPoint mark(c.left + w / 2, c.top + h / 2);
        if (seen.contains(mark)) {
            EXPECT_TRUE(shows(mark.x(), mark.y(), kMark, 10s));
        }
        int differ = 0;
        ASSERT_TRUE(eventually(
            [&] {
                const QImage shot = x.grab(seen.x(), seen.y(), seen.width(), seen.height());
                differ = 0;
                for (int sy = 0; sy < shot.height(); sy += 3)
                    for (int sx = 0; sx < shot.width(); sx += 3)
                        if (!near_colour(shot.pixel(sx, sy),
                                         reference.pixel(seen.x() - c.left + sx, seen.y() - c.top + sy), 40))
                            ++differ;
                // Scaling from a cut source may differ along the colour edges, not elsewhere.
                return differ * 9 < shot.width() * shot.height() / 200;
            },
            10s))
            << differ << " of " << seen.width() * seen.height() / 9 << " sampled pixels differ";
    }
}

// Xvfb has no direct rendering, so GL could only be software rendering, which mpv's gpu
// output refuses: the player takes x11 at once and never loads the GL stack to find out.
TEST_F(PlayerE2E, WithoutDirectRenderingTheGlStackIsNeverLoaded) {
    Host host(x, {"file", solid_movie(), "show"});
    ASSERT_TRUE(shows(160, 120, kMovie));
    const std::string maps = read_file("/proc/" + std::to_string(host.pid()) + "/maps");
    ASSERT_FALSE(maps.empty());
    for (const char* library : {"libLLVM", "swrast_dri", "libEGL_mesa", "libGLX_mesa"})
        EXPECT_EQ(maps.find(library), std::string::npos) << library;
}

namespace {

// A movie whose frame n is, below a band of noise, a flat grey of level 16 + 8 n (limited
// range), so the screen tells which frame is up: one second at 25 frames a second.
// The noise makes each frame large enough to fill packets of its own in an MPEG stream,
// as a real movie's frames do, so each carries its own timestamp.
constexpr int kNumberedFrames = 25;
constexpr int kFrameMs = 40;
const std::string kNumberedSource =
    "color=c=black:s=160x120:r=25:d=1,geq=lum='if(lt(Y,40),random(0)*255,16+8*N)':cb=128:cr=128";

// The number of the frame on the screen at a grey pixel; -1 for anything else.
int frame_number(QRgb p) {
    const double step = 8 * 255.0 / 219;
    const int n = static_cast<int>(std::lround(qGreen(p) / step));
    const bool grey = std::abs(qRed(p) - qGreen(p)) < 10 && std::abs(qBlue(p) - qGreen(p)) < 10;
    return grey && n >= 0 && n < kNumberedFrames && std::abs(qGreen(p) - n * step) < 4 ? n : -1;
}

struct Flip {
    int frame;
    std::chrono::steady_clock::time_point at;    // first seen
    std::chrono::steady_clock::time_point last;  // last seen
};

using Clock = std::chrono::steady_clock;

// Frames a change from `from` to `to` moves on: 1 for the next, more for frames not seen.
int advance(int from, int to) { return ((to - from) % kNumberedFrames + kNumberedFrames) % kNumberedFrames; }

// The numbered frames on the screen at (80, 90) from the first frame 0 seen, each time the
// number changes, until `passes` passes and the first two frames of the next have gone by
// (or 15 s). The first sighting may be the black of the control before the movie, or the
// file's first frame held while its repeat is chosen: its time up says nothing.
std::vector<Flip> watch_passes(const Xvfb& x, int passes) {
    auto frame_up = [&] { return frame_number(x.grab(80, 90, 1, 1).pixel(0, 0)); };
    if (!eventually([&] { return frame_up() == 0; }, 10s)) return {};
    const auto first = Clock::now();
    std::vector<Flip> flips{{0, first, first}};
    const auto end = first + 15s;
    const int wanted = passes * kNumberedFrames + 1;
    for (int moved = 0; moved < wanted && Clock::now() < end;) {
        const int n = frame_up();
        const auto now = Clock::now();
        if (n == flips.back().frame) flips.back().last = now;
        if (n >= 0 && n != flips.back().frame) {
            moved += advance(flips.back().frame, n);
            flips.push_back({n, now, now});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return flips;
}

long ms_between(Clock::time_point a, Clock::time_point b) { return std::chrono::duration_cast<Ms>(b - a).count(); }

std::string describe(const std::vector<Flip>& flips) {
    std::string seen;
    for (const Flip& f : flips) seen += std::to_string(f.frame) + "@" + std::to_string(ms_between(flips[0].at, f.at)) + " ";
    return seen;
}

// Every frame once per pass, in order, and none up longer than two frame intervals; the last
// frame of a pass, before the rewind, no longer than `seam_ms`. The screen is sampled every
// 2 ms, but a loaded machine can keep the sampler away for longer: frames not seen are a
// fault only where the samples around them were too close for those frames to have come and
// gone between, and a frame's time up is counted from its first sighting to its last.
void expect_every_frame_once(const std::vector<Flip>& flips, int passes, long seam_ms = 2 * kFrameMs) {
    const std::string seen = describe(flips);
    ASSERT_FALSE(flips.empty()) << "no first frame";
    int moved = 0;
    for (std::size_t i = 1; i < flips.size(); ++i) {
        const int by = advance(flips[i - 1].frame, flips[i].frame);
        moved += by;
        const long unseen = ms_between(flips[i - 1].last, flips[i].at);
        EXPECT_TRUE(by == 1 || unseen >= (by - 1) * kFrameMs)
            << "after frame " << flips[i - 1].frame << " came " << flips[i].frame << ", the samples " << unseen
            << " ms apart; " << seen;
    }
    EXPECT_EQ(moved, passes * kNumberedFrames + 1) << seen;
    for (std::size_t i = 1; i + 1 < flips.size(); ++i) {
        const long up = ms_between(flips[i].at, flips[i].last);
        const bool seam = flips[i + 1].frame < flips[i].frame;
        EXPECT_LE(up, seam ? seam_ms : 2 * kFrameMs) << "frame " << flips[i].frame << " stayed up " << up << " ms; " << seen;
    }
}

}  // namespace

// Streams whose clock starts late, a Matroska file muxed with an offset and an MP4 whose
// edit list delays the picture, beside an ordinary MP4: over two passes every frame comes
// once, in order, and none stays up longer than two frame intervals, the loop's seam
// included.
TEST_F(PlayerE2E, EveryFrameOncePerLoopWhateverTheFirstTimestamp) {
    const std::vector<std::string> mpeg2 = {"-c:v", "mpeg2video", "-q:v", "2", "-g", "5"};
    const std::vector<std::string> h264 = {"-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv420p"};
    struct Case {
        std::string name;
        std::vector<std::string> codec, muxer;
    } cases[] = {
        {"plain.mp4", h264, {}},
        {"programme.mpg", mpeg2, {"-f", "mpeg"}},
        {"transport.ts", mpeg2, {"-f", "mpegts"}},
        {"camera.m2ts", mpeg2, {"-f", "mpegts", "-mpegts_m2ts_mode", "1"}},
        {"offset.mkv", h264, {"-output_ts_offset", "3"}},
        {"edit-list.mp4", h264, {"-output_ts_offset", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string movie = media.file(c.name);
        std::vector<std::string> args{"-f", "lavfi", "-i", kNumberedSource};
        args.insert(args.end(), c.codec.begin(), c.codec.end());
        args.insert(args.end(), c.muxer.begin(), c.muxer.end());
        args.push_back(movie);
        ffmpeg(args);
        Host host(x, {"show", "hide", "file", movie, "show"});
        expect_every_frame_once(watch_passes(x, 2), 2);
    }
}

// A file whose measuring is slow (a film, a slow share): the first frame waits for it only
// a moment, the file plays on by loop-file, every frame once per pass, and is not switched
// to a timeline when the measurement would have come (a restart in mid-pass).
TEST_F(PlayerE2E, AMeasurementNotBackInAMomentLeavesTheFileRepeatingByItself) {
    const std::string movie = media.file("numbered.mp4");
    ffmpeg({"-f", "lavfi", "-i", kNumberedSource, "-c:v", "libx264", "-pix_fmt", "yuv420p", movie});
    constexpr auto measuring = 4s;
    const std::map<std::string, std::string> slow{
        {"LD_PRELOAD", GLIMMERFEN_SLOW_OPEN},
        {"GLIMMERFEN_SLOW_OPEN_PATH", movie},
        {"GLIMMERFEN_SLOW_OPEN_MS", std::to_string(std::chrono::duration_cast<Ms>(measuring).count())},
        {"GLIMMERFEN_SLOW_OPEN_THREAD", "movie-streams"}};
    const auto started = Clock::now();
    Host host(x, {"show", "hide", "file", movie, "show"}, slow);
    // Five passes reach well past the measurement's end.
    constexpr int passes = 5;
    const auto flips = watch_passes(x, passes);
    expect_every_frame_once(flips, passes);
    ASSERT_GE(flips.size(), 2u);
    // Had it waited, the first frame would come after the whole measurement.
    EXPECT_LT(flips[1].at - started, measuring - 1s) << "the first frame waited for the measurement; " << describe(flips);
    EXPECT_GT(flips.back().at - started, measuring + 500ms) << "watched past the measurement's end";
}

namespace {

// Files as users have them: sound that ends before the picture, a header that disagrees with
// the picture, packets without times, pictures decoded out of order in a container without an
// index.
struct UsersFile {
    std::string name;
    std::vector<std::string> encode;  // codec and muxer options
    bool short_sound = false;         // a tone that ends 30 % before the picture
    bool understated_header = false;  // an ASF whose header claims 60 % of the picture's length
    std::vector<std::string> copy;    // then cut with -c copy into this
};

// ASF keeps its length in the file properties object, in 100 ns units and counting the
// preroll (in ms) ahead of the first frame: the play and send durations are cut to
// `share` of the content's length, as a muxer that stopped counting early leaves them.
void understate_asf_length(const std::string& path, double share) {
    std::string bytes = read_file(path);
    const std::string file_properties("\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65", 16);
    const auto at = bytes.find(file_properties);
    ASSERT_NE(at, std::string::npos);
    auto field = [&](std::size_t offset) -> std::uint64_t {
        std::uint64_t v;
        std::memcpy(&v, bytes.data() + at + offset, 8);
        return v;
    };
    auto set = [&](std::size_t offset, std::uint64_t v) { std::memcpy(bytes.data() + at + offset, &v, 8); };
    const std::uint64_t play = field(64), send = field(72), preroll = field(80) * 10000;
    ASSERT_GT(play, preroll);
    set(64, preroll + std::uint64_t((play - preroll) * share));
    set(72, std::uint64_t(send * share));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void PrintTo(const UsersFile& f, std::ostream* os) { *os << f.name; }

std::string test_name(const ::testing::TestParamInfo<UsersFile>& info) {
    std::string name;
    for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

class PlayerE2EUsersFiles : public PlayerE2E, public ::testing::WithParamInterface<UsersFile> {
protected:
    // The file made as the case says, then three passes of it watched.
    std::vector<Flip> three_passes() {
        const UsersFile& f = GetParam();
        std::string movie = media.file(f.copy.empty() ? f.name : "source.mkv");
        std::vector<std::string> args{"-f", "lavfi", "-i", kNumberedSource};
        if (f.short_sound) args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:duration=0.7"});
        args.insert(args.end(), f.encode.begin(), f.encode.end());
        args.push_back(movie);
        ffmpeg(args);
        if (f.understated_header) understate_asf_length(movie, 0.6);
        if (!f.copy.empty()) {
            std::vector<std::string> cut{"-i", movie, "-c", "copy"};
            cut.insert(cut.end(), f.copy.begin(), f.copy.end());
            movie = media.file(f.name);
            cut.push_back(movie);
            ffmpeg(cut);
        }
        // The sound goes to mpv's own null output, which keeps time as a sound card does.
        // SDL's dummy and disk devices take their first buffer at once and the next only
        // some 140 ms later, so that the picture, timed to the sound, stands still on its
        // second frame that long at the start of any file with sound.
        std::vector<std::string> steps{"show", "hide", "file", movie, "show"};
        if (f.short_sound) steps.insert(steps.begin(), {"option", "ao", "null", "report"});
        Host host(x, steps);
        auto flips = watch_passes(x, kPasses);
        // A file that cannot be put on a timeline repeats by mpv's own loop, whose rewind and
        // first decode hold the last frame longer on a busy machine; how seamless each repeat
        // is, the loop-seam benchmark measures.
        expect_every_frame_once(flips, kPasses, 3 * kFrameMs);
        return flips;
    }
    static constexpr int kPasses = 3;
};

}  // namespace

// Every frame once per pass, none up longer than two frame intervals (the last before the
// rewind three), and the picture at its own speed, whatever the sound's length or the
// header's claim.
TEST_P(PlayerE2EUsersFiles, EveryFrameOncePerPassAtItsOwnSpeed) {
    const auto flips = three_passes();
    if (flips.size() < 3 || flips.back().frame != 1) return;
    // The speed within the passes, from each frame's first sighting to the next's, the seams
    // left out (the rewind's time is the seam's, not the picture's speed) and the first
    // frame too (its time up says nothing). Summed over a pass the sampler's lateness cancels
    // out but at its two ends.
    long within_ms = 0;
    int within_frames = 0;
    for (std::size_t i = 2; i < flips.size(); ++i) {
        if (flips[i].frame < flips[i - 1].frame) continue;
        within_ms += ms_between(flips[i - 1].at, flips[i].at);
        within_frames += flips[i].frame - flips[i - 1].frame;
    }
    ASSERT_GT(within_frames, kPasses * (kNumberedFrames - 3)) << describe(flips);
    // A picture timed to a sound shorter than itself runs fast; one starved of CPU runs
    // late, as in any player: the bound is tight on the fast side only.
    const double frame_ms = double(within_ms) / within_frames;
    EXPECT_GE(frame_ms, 0.98 * kFrameMs) << describe(flips);
    EXPECT_LE(frame_ms, 1.10 * kFrameMs) << describe(flips);
    // Each pass after the first, from one rewind to the next, and the frame up longest, for
    // the log.
    std::string passes;
    for (std::size_t i = 2, from = 0; i < flips.size(); ++i) {
        if (flips[i].frame >= flips[i - 1].frame) continue;
        if (from > 0) passes += std::to_string(ms_between(flips[from].at, flips[i].at)) + " ";
        from = i;
    }
    std::size_t longest = 1;
    for (std::size_t i = 1; i + 1 < flips.size(); ++i)
        if (flips[i].last - flips[i].at > flips[longest].last - flips[longest].at) longest = i;
    std::cout << GetParam().name << ": passes " << passes << "ms, longest up frame " << flips[longest].frame << " "
              << ms_between(flips[longest].at, flips[longest].last) << " ms\n";
}

INSTANTIATE_TEST_SUITE_P(
    , PlayerE2EUsersFiles,
    ::testing::Values(
        // MP2, not MP3: ffmpeg muxes MP3's encoder delay into an AVI by stamping the second frame
        // a frame late, so that the file itself shows its first frame twice as long.
        UsersFile{"short-sound.avi", {"-c:v", "libvpx-vp9", "-b:v", "2M", "-c:a", "mp2"}, true, false, {}},
        UsersFile{"short-sound.ogg", {"-c:v", "libtheora", "-q:v", "10", "-c:a", "libvorbis"}, true, false, {}},
        UsersFile{"lying-header.asf", {"-c:v", "wmv2", "-q:v", "2"}, false, true, {}},
        // A raw stream keeps no length and no times at all.
        UsersFile{"cut.h264", {"-c:v", "libx264", "-qp", "4", "-pix_fmt", "yuv420p"}, false, false, {"-f", "h264"}},
        UsersFile{"b-frames.ts",
                  {"-c:v", "libx264", "-qp", "4", "-bf", "3", "-pix_fmt", "yuv420p", "-f", "mpegts"},
                  false,
                  false,
                  {}},
        UsersFile{"b-frames.m2ts",
                  {"-c:v", "libx264", "-qp", "4", "-bf", "3", "-pix_fmt", "yuv420p", "-f", "mpegts",
                   "-mpegts_m2ts_mode", "1"},
                  false,
                  false,
                  {}}),
    test_name);
