// The program as a native client of a Wayland desktop: a headless sway with two outputs, run
// as an unprivileged user, no X display at all; screenshots per output, real keys and a real
// pointer device.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "wayland_harness.h"

using namespace glimmerfen::test;

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kGreen = qRgb(0, 255, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);
const std::string kGreenStored = "65280";
constexpr int kOutW = 640, kOutH = 480, kMovW = 320, kMovH = 240;
// Where the pointer rests before a saver starts: on the bare window, off the movie. The
// compositor draws its cursor into the screenshots: no probe looks there.
constexpr int kBareX = 40, kBareY = 40;

class WaylandE2E : public ::testing::Test {
protected:
    Sway sway{2, kOutW, kOutH};
    TempDir dir;
    std::string movie = dir.file("red.mp4");

    void SetUp() override {
        make_media(movie, "color=c=0xff0000:s=" + std::to_string(kMovW) + "x" + std::to_string(kMovH));
    }

    std::map<std::string, std::string> extra_env;

    std::map<std::string, std::string> env() const {
        auto e = sway.env();
        e["XDG_CONFIG_HOME"] = dir.path();
        for (const auto& [name, value] : extra_env) e[name] = value;
        return e;
    }

    std::unique_ptr<Child> run_program(const std::vector<std::string>& args) const {
        std::vector<std::string> argv{program_path()};
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<Child>(argv, env());
    }

    // A movie made of ffmpeg's filter graph `graph`, encoded as the saver's movies are.
    static bool make_clip(const std::string& path, const std::string& graph) {
        return run({"ffmpeg", "-loglevel", "error", "-y", "-filter_complex", graph, "-c:v", "libx264", "-pix_fmt",
                    "yuv420p", path},
                   {}, 60s) == 0;
    }

    QRgb pixel(const std::string& output, int px, int py) const {
        const QImage shot = sway.grab(output);
        return shot.valid(px, py) ? shot.pixel(px, py) : 0;
    }

    bool shows(const std::string& output, int px, int py, QRgb colour, Ms timeout = 15s) const {
        return eventually([&] { return near_colour(pixel(output, px, py), colour, 40); }, timeout);
    }

    // The red movie at 100 % on green, unless the keys say otherwise; returns once it is seen.
    std::unique_ptr<Child> start_saver(std::map<std::string, std::string> keys = {}) {
        keys.emplace("MovName", movie);
        keys.emplace("BGColor", kGreenStored);
        keys.emplace("PlaySize", "1");
        write_settings(dir.path(), keys);
        auto saver = run_program({"/s"});
        EXPECT_TRUE(shows("HEADLESS-1", kOutW / 2, kOutH / 2, kRed)) << saver->err();
        return saver;
    }
};

}  // namespace

TEST_F(WaylandE2E, SaverCoversEveryOutputWithTheMovieAtThePrimarysCentre) {
    sway.pointer_to(kBareX, kBareY);
    auto saver = start_saver();
    const int left = (kOutW - kMovW) / 2, top = (kOutH - kMovH) / 2;
    const QImage primary = sway.grab("HEADLESS-1");
    ASSERT_EQ(primary.size(), QSize(kOutW, kOutH));
    struct Probe {
        int x, y;
        QRgb colour;
    } probes[] = {
        {left + 2, top + 2, kRed},
        {left + kMovW - 3, top + kMovH - 3, kRed},
        {left - 3, kOutH / 2, kGreen},
        {left + kMovW + 2, kOutH / 2, kGreen},
        {kOutW / 2, top - 3, kGreen},
        {kOutW / 2, top + kMovH + 2, kGreen},
        {1, 1, kGreen},
        {kOutW - 2, kOutH - 2, kGreen},  // no bar, no border
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(near_colour(primary.pixel(p.x, p.y), p.colour, 40))
            << "primary output at " << p.x << "," << p.y << ": " << std::hex << primary.pixel(p.x, p.y);
    // The other output: the background colour all over, no movie.
    const auto second_covered = [&] {
        const QImage second = sway.grab("HEADLESS-2");
        for (const auto& [px, py] : {std::pair{1, 1}, {kOutW - 2, 1}, {kOutW / 2, kOutH / 2}, {1, kOutH - 2}})
            if (!second.valid(px, py) || !near_colour(second.pixel(px, py), kGreen, 40)) return false;
        return true;
    };
    EXPECT_TRUE(eventually(second_covered, 15s)) << saver->err();

    // The pointer put where it already is: it enters the saver's window without moving. The
    // saver goes on, and the cursor over its window is hidden (the arrow would cover these).
    sway.pointer_to(kBareX, kBareY);
    std::this_thread::sleep_for(1600ms);
    EXPECT_TRUE(saver->running());
    const QImage rested = sway.grab("HEADLESS-1");
    for (const auto& [px, py] : {std::pair{kBareX + 1, kBareY + 3}, {kBareX + 3, kBareY + 8}})
        EXPECT_TRUE(near_colour(rested.pixel(px, py), kGreen, 40))
            << "under the pointer at " << px << "," << py << ": " << std::hex << rested.pixel(px, py);
}

TEST_F(WaylandE2E, AnOutputAddedWhileItRunsIsCovered) {
    sway.pointer_to(kBareX, kBareY);
    auto saver = start_saver();
    ASSERT_EQ(sway.command({"create_output"}), 0);
    // A full-screen cover on it, in the compositor's tree and on the screen.
    EXPECT_TRUE(eventually(
        [&] {
            const QRect output = sway.output_rect("HEADLESS-3");
            return !output.isEmpty() && sway.window_rect("SAVER Screen (cover)", "HEADLESS-3") == output;
        },
        15s))
        << sway.query("get_tree");
    EXPECT_TRUE(shows("HEADLESS-3", 100, 100, kGreen));
    // The saver's own window stays where it was, and it goes on.
    EXPECT_EQ(sway.window_rect("SAVER Screen"), QRect(0, 0, kOutW, kOutH));
    EXPECT_TRUE(shows("HEADLESS-1", kOutW / 2, kOutH / 2, kRed));
    EXPECT_TRUE(saver->running());
}

TEST(WaylandOutputsE2E, AnOutputRemovedTakesItsWindowAndThePrimarysLayoutMovesOn) {
    // Three outputs, each a window on a desk with room below them for the desk's own pointer.
    Sway desk(1, 3 * kOutW, kOutH + 100);
    desk.pointer_to(10, kOutH + 50);
    Sway sway(desk, 3, kOutW, kOutH);
    sway.pointer_to(kBareX, kBareY);
    TempDir dir;
    const std::string movie = dir.file("red.mp4");
    make_media(movie, "color=c=0xff0000:s=" + std::to_string(kMovW) + "x" + std::to_string(kMovH));
    write_settings(dir.path(), {{"MovName", movie}, {"BGColor", kGreenStored}, {"PlaySize", "1"}});
    auto env = sway.env();
    env["XDG_CONFIG_HOME"] = dir.path();
    Child saver({program_path(), "/s"}, env);
    const auto centre_shows = [&](const std::string& output, QRgb colour) {
        return eventually(
            [&] {
                const QImage shot = sway.grab(output);
                return shot.valid(kOutW / 2, kOutH / 2) && near_colour(shot.pixel(kOutW / 2, kOutH / 2), colour, 40);
            },
            15s);
    };
    const auto covers = [&] {
        const std::string tree = sway.query("get_tree");
        int n = 0;
        for (std::size_t at = tree.find("\"SAVER Screen (cover)\""); at != std::string::npos;
             at = tree.find("\"SAVER Screen (cover)\"", at + 1))
            ++n;
        return n;
    };
    ASSERT_TRUE(centre_shows("WL-1", kRed)) << saver.err();
    EXPECT_TRUE(centre_shows("WL-2", kGreen));
    EXPECT_TRUE(centre_shows("WL-3", kGreen));

    // A cover's output goes: its cover with it, the rest as it was.
    sway.remove_output(desk, "WL-3");
    EXPECT_TRUE(eventually([&] { return sway.output_rect("WL-3").isEmpty() && covers() == 1; }, 15s))
        << sway.query("get_tree");
    EXPECT_TRUE(centre_shows("WL-1", kRed));
    EXPECT_TRUE(centre_shows("WL-2", kGreen));
    ASSERT_TRUE(saver.running()) << saver.err();

    // The primary output goes: the saver's window, full screen, with the movie at its centre
    // on the output that is left, and no cover.
    sway.remove_output(desk, "WL-1");
    EXPECT_TRUE(eventually(
        [&] {
            const QRect left = sway.output_rect("WL-2");
            return !left.isEmpty() && sway.window_rect("SAVER Screen", "WL-2") == left && covers() == 0;
        },
        15s))
        << sway.query("get_tree");
    EXPECT_TRUE(centre_shows("WL-2", kRed));
    EXPECT_TRUE(saver.running()) << saver.err();
}

TEST_F(WaylandE2E, AKeyAMotionOrAClickOnTheBareWindowEndsTheSaver) {
    const struct Case {
        const char* what;
        std::function<void(Child&)> act;
    } cases[] = {
        {"a key", [&](Child&) { sway.key("Shift_L"); }},
        {"a one-pixel motion", [&](Child&) { sway.move_pointer(1, 0); }},
        {"a click on the bare window", [&](Child&) { sway.click(); }},
        {"a click on the other output's cover",
         [&](Child& saver) {
             // The pointer entering another of the saver's windows is no motion: the jump
             // leaves it running, and the click is what ends it.
             sway.pointer_to(kOutW + kBareX, kBareY);
             std::this_thread::sleep_for(1600ms);
             ASSERT_TRUE(saver.running()) << "the pointer's crossing into the cover ended it";
             sway.click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sway.pointer_to(kBareX, kBareY);
        auto saver = start_saver();
        // Three ticks of the activity watch with no input: the window appearing under the
        // pointer is no motion.
        std::this_thread::sleep_for(1600ms);
        ASSERT_TRUE(saver->running()) << saver->err();
        c.act(*saver);
        EXPECT_TRUE(saver->wait_exit(10s));
        EXPECT_EQ(saver->exit_code(), 0);
    }
}

TEST_F(WaylandE2E, AClickOnTheMovieDoesNotEndTheSaver) {
    sway.pointer_to((kOutW - kMovW) / 2 + 10, (kOutH - kMovH) / 2 + 10);
    auto saver = start_saver();
    sway.click();
    std::this_thread::sleep_for(1600ms);
    EXPECT_TRUE(saver->running());
}

TEST_F(WaylandE2E, ASecondCopyEndsAtOnceWhileTheFirstRunsAndAKilledOneNeverBlocks) {
    sway.pointer_to(kBareX, kBareY);
    auto first = start_saver();
    auto second = run_program({"/s"});
    ASSERT_TRUE(second->wait_exit(10s));
    EXPECT_EQ(second->exit_code(), 0);
    EXPECT_TRUE(first->running());
    EXPECT_TRUE(shows("HEADLESS-1", kOutW / 2, kOutH / 2, kRed));

    // Killed, the first copy leaves its announcement behind: it must not stop the next one.
    first->signal(SIGKILL);
    ASSERT_TRUE(first->wait_exit(10s));
    ASSERT_TRUE(eventually([&] { return sway.window_rect("SAVER Screen").isEmpty(); }, 10s));
    auto third = run_program({"/s"});
    EXPECT_TRUE(eventually([&] { return !sway.window_rect("SAVER Screen").isEmpty(); }, 15s)) << third->err();
    EXPECT_TRUE(third->running());
}

TEST_F(WaylandE2E, SettingsDialogOpensAndOkSaves) {
    write_settings(dir.path(), {{"MovName", movie}, {"PlaySize", "2"}});
    auto dialog = run_program({"/c"});
    QRect r;
    ASSERT_TRUE(eventually([&] { return !(r = sway.window_rect("Glimmerfen Setting")).isEmpty(); }, 15s))
        << dialog->err();
    // The compositor finds the program's name and icon in glimmerfen.desktop by this id.
    EXPECT_EQ(sway.app_id("Glimmerfen Setting"), "glimmerfen");
    // While it is open, another copy ends at once.
    auto saver = run_program({"/s"});
    ASSERT_TRUE(saver->wait_exit(10s));
    EXPECT_TRUE(sway.window_rect("SAVER Screen").isEmpty());

    std::remove(settings_file(dir.path()).c_str());
    // OK: 3120, 1080 twips, 2055 x 255, at 15 twips a pixel.
    // A click that comes before the dialog is drawn and takes input is lost: click OK again
    // until the dialog ends, for as long as a busy machine may need. The compositor may
    // still be placing the window: where it is now is asked before each click.
    bool closed = false;
    for (int attempt = 0; attempt < 10 && !closed; ++attempt) {
        if (const QRect now = sway.window_rect("Glimmerfen Setting"); !now.isEmpty()) r = now;
        sway.pointer_to(r.x() + (3120 + 2055 / 2) / 15, r.y() + (1080 + 255 / 2) / 15);
        sway.click();
        closed = dialog->wait_exit(2s);
    }
    ASSERT_TRUE(closed) << "OK did not close the dialog at " << r.x() << "," << r.y() << " " << r.width() << "x"
                        << r.height() << "; the compositor's tree: " << sway.query("get_tree");
    const std::string saved = read_file(settings_file(dir.path()));
    EXPECT_NE(saved.find("[Option]"), std::string::npos) << saved;
    EXPECT_NE(saved.find("PlaySize=2"), std::string::npos) << saved;
    EXPECT_NE(saved.find("MovName=" + movie), std::string::npos) << saved;
}

TEST_F(WaylandE2E, TheSoftwareSaverLoadsNoGlStackWhileTheDialogStillAsksForItsFrame) {
    // A GL driver in a process's memory (the toolkit's own libraries only link GL's
    // dispatcher): the toolkit loads one to learn whether a window's frame could be drawn
    // into its buffers, and the GL renderer to draw with it.
    const auto gl_loaded = [](Child& p) {
        const std::string maps = read_file("/proc/" + std::to_string(p.pid()) + "/maps");
        EXPECT_FALSE(maps.empty());
        for (const char* driver : {"libEGL_mesa", "libLLVM", "_dri.so"})
            if (maps.find(driver) != std::string::npos) return true;
        return false;
    };
    extra_env["GLIMMERFEN_RENDERER"] = "software";
    sway.pointer_to(kBareX, kBareY);
    auto saver = start_saver();
    // Covers and all: the second output is covered once the first shows the movie.
    ASSERT_TRUE(eventually([&] { return near_colour(pixel("HEADLESS-2", 1, 1), kGreen, 40); }, 15s)) << saver->err();
    EXPECT_FALSE(gl_loaded(*saver));
    saver->signal(SIGTERM);
    ASSERT_TRUE(saver->wait_exit(10s));

    // The dialog still asks: on a compositor that draws no frames it draws its own.
    auto dialog = run_program({"/c"});
    ASSERT_TRUE(eventually([&] { return !sway.window_rect("Glimmerfen Setting").isEmpty(); }, 15s)) << dialog->err();
    EXPECT_TRUE(gl_loaded(*dialog));
}

TEST_F(WaylandE2E, TheMovieLoops) {
    // Half a second red, half a second blue, over and over.
    const std::string two = dir.file("two.mp4");
    ASSERT_TRUE(make_clip(two,
                          "color=c=0xff0000:s=320x240:r=25:d=0.5[a];color=c=0x0000ff:s=320x240:r=25:d=0.5[b];"
                          "[a][b]concat=n=2:v=1:a=0"));
    sway.pointer_to(kBareX, kBareY);
    write_settings(dir.path(), {{"MovName", two}, {"BGColor", kGreenStored}, {"PlaySize", "1"}});
    auto saver = run_program({"/s"});
    ASSERT_TRUE(eventually(
        [&] {
            const QRgb p = pixel("HEADLESS-1", kOutW / 2, kOutH / 2);
            return near_colour(p, kRed, 60) || near_colour(p, kBlue, 60);
        },
        15s))
        << saver->err();
    int changes = 0, last = -1;
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < end) {
        const QRgb p = pixel("HEADLESS-1", kOutW / 2, kOutH / 2);
        const int now = near_colour(p, kRed, 60) ? 0 : near_colour(p, kBlue, 60) ? 1 : -1;
        if (now >= 0 && last >= 0 && now != last) ++changes;
        if (now >= 0) last = now;
    }
    // Five passes of the one-second movie are ten changes; a busy machine may miss some.
    EXPECT_GE(changes, 6);
    EXPECT_TRUE(saver->running());
}

TEST_F(WaylandE2E, TheGlRendererWhenForcedShowsTheMovieUprightAndPlaysIt) {
    // Half a second red over blue, half a second yellow, over and over; the compositor's GL
    // here is the CPU's, on which the software renderer would be chosen without the override.
    const std::string two = dir.file("halves.mp4");
    ASSERT_TRUE(make_clip(two,
                          "color=c=0xff0000:s=320x120:r=25:d=0.5[t];color=c=0x0000ff:s=320x120:r=25:d=0.5[b];"
                          "[t][b]vstack[a];color=c=0xffff00:s=320x240:r=25:d=0.5[y];[a][y]concat=n=2:v=1:a=0"));
    extra_env["GLIMMERFEN_RENDERER"] = "gl";
    sway.pointer_to(kBareX, kBareY);
    write_settings(dir.path(), {{"MovName", two}, {"BGColor", kGreenStored}, {"PlaySize", "1"}});
    auto saver = run_program({"/s"});
    const int left = (kOutW - kMovW) / 2, top = (kOutH - kMovH) / 2;
    enum Seen { other, split, yellow };
    const auto seen = [&](const QImage& shot) {
        const auto at = [&](int x, int y, QRgb c) { return shot.valid(x, y) && near_colour(shot.pixel(x, y), c, 60); };
        // Inside the movie's corners, and the background just outside them.
        const bool framed = at(left - 3, top + 2, kGreen) && at(left + kMovW + 2, top + kMovH - 3, kGreen);
        if (framed && at(left + 3, top + 3, kRed) && at(left + kMovW - 4, top + kMovH - 4, kBlue)) return split;
        if (framed && at(left + 3, top + 3, 0xffffff00) && at(left + kMovW - 4, top + kMovH - 4, 0xffffff00))
            return yellow;
        return other;
    };
    ASSERT_TRUE(eventually([&] { return seen(sway.grab("HEADLESS-1")) == split; }, 20s)) << saver->err();
    int changes = 0;
    Seen last = split;
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < end) {
        const Seen now = seen(sway.grab("HEADLESS-1"));
        if (now != other && now != last) ++changes;
        if (now != other) last = now;
    }
    EXPECT_GE(changes, 4);
    EXPECT_TRUE(saver->running());
    EXPECT_EQ(saver->err().find("GLIMMERFEN_RENDERER"), std::string::npos) << saver->err();
}

TEST_F(WaylandE2E, OnlyTheVisiblePartOfAMovieLargerThanTheOutputIsDrawnWhicheverRendererDrawsIt) {
    // 800 x 600 at 100 % on a 640 x 480 output: centred, it reaches 80 and 60 pixels past
    // each edge. Red left of x 300, blue right of it: the border shows at 220 on the screen,
    // where a picture squeezed into the visible part would show it at 240. A surface reaching
    // past the window would show its blue on the output to the right.
    const std::string wide = dir.file("wide.mp4");
    ASSERT_TRUE(make_clip(wide,
                          "color=c=0xff0000:s=300x600:r=25:d=1[l];color=c=0x0000ff:s=500x600:r=25:d=1[r];"
                          "[l][r]hstack"));
    for (const char* renderer : {"software", "gl"}) {
        SCOPED_TRACE(renderer);
        extra_env["GLIMMERFEN_RENDERER"] = renderer;
        sway.pointer_to(kBareX, kBareY);
        write_settings(dir.path(), {{"MovName", wide}, {"BGColor", kGreenStored}, {"PlaySize", "1"}});
        auto saver = run_program({"/s"});
        const auto border_at_220 = [&] {
            const QImage shot = sway.grab("HEADLESS-1");
            const auto at = [&](int x, QRgb c) { return shot.valid(x, 240) && near_colour(shot.pixel(x, 240), c, 60); };
            return at(2, kRed) && at(214, kRed) && at(226, kBlue) && at(kOutW - 3, kBlue);
        };
        EXPECT_TRUE(eventually(border_at_220, 20s)) << saver->err();
        const QImage right = sway.grab("HEADLESS-2");
        for (const auto& [px, py] : {std::pair{1, 240}, {40, 240}, {1, 30}})
            EXPECT_TRUE(right.valid(px, py) && near_colour(right.pixel(px, py), kGreen, 40))
                << "right output at " << px << "," << py << ": " << std::hex << right.pixel(px, py);
        saver->signal(SIGTERM);
        EXPECT_TRUE(saver->wait_exit(10s));
    }
}

TEST_F(WaylandE2E, TheCaptionLiesAboveTheMovieWhicheverRendererDrawsIt) {
    // At 200 % the movie fills the output; the date in the top-left corner, white on blue,
    // lies over it. A GL surface is a surface of its own: a caption painted into the window
    // below it would be hidden.
    for (const char* renderer : {"software", "gl"}) {
        SCOPED_TRACE(renderer);
        extra_env["GLIMMERFEN_RENDERER"] = renderer;
        sway.pointer_to(kBareX, kBareY + 200);
        write_settings(dir.path(), {{"MovName", movie},
                                    {"BGColor", kGreenStored},
                                    {"PlaySize", "2"},
                                    {"Dateflg", "1"},
                                    {"LblPos", "0"},
                                    {"LblColor", "16777215"},
                                    {"LblBColor", "16711680"},
                                    {"LblFontSize", "20"}});
        auto saver = run_program({"/s"});
        // Most of the caption's first 40 x 10 pixels are its background (the rest its text).
        const auto caption_over_movie = [&] {
            const QImage shot = sway.grab("HEADLESS-1");
            if (!shot.valid(kOutW / 2, kOutH / 2) || !near_colour(shot.pixel(kOutW / 2, kOutH / 2), kRed, 60))
                return false;
            int blue = 0;
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 40; ++x) blue += near_colour(shot.pixel(x, y), kBlue, 60);
            return blue > 200;
        };
        EXPECT_TRUE(eventually(caption_over_movie, 20s)) << saver->err();
        saver->signal(SIGTERM);
        EXPECT_TRUE(saver->wait_exit(10s));
    }
}

TEST_F(WaylandE2E, ModesThatNeedAnX11WindowEndWithoutAWindowAndSayWhy) {
    const struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {{{"/p", "1234"}, 0}, {{"/p:1234"}, 0}, {{"--window-id", "1234"}, 1}, {{"--root"}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        auto p = run_program(c.args);
        ASSERT_TRUE(p->wait_exit(10s));
        EXPECT_EQ(p->exit_code(), c.status);
        EXPECT_NE(p->err().find("X11 のウィンドウ ID"), std::string::npos) << p->err();
        EXPECT_EQ(sway.query("get_tree").find("Glimmerfen"), std::string::npos);
    }
}
