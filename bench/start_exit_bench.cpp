// The saver's start and end against the mpv command line, side by side on one private Xvfb
// (1920 x 1080), the programs interleaved (saver, mpv, mpv plain, saver ...):
//   1. first frame: seconds from the fork of the process to the first of the movie's pixels
//      on the screen, read back from the X server (the marker at the centre of the screen,
//      polled every 0.5 ms; no log line or property counts). The saver with "/s" and the movie
//      full screen; mpv full screen with the output the saver takes here (x11: Xvfb has no
//      direct rendering) and the saver's options, then with `--vo=x11` alone;
//   2. exit: seconds from one input to the end of the process, for a one-pixel pointer move,
//      a key and a click on the bare window; the saver shows the movie at 50 %, so the corner
//      it is clicked in is bare. mpv gets the same options, its window's input, and bindings
//      that quit on that input.
//
//   glimmerfen_start_exit_bench [--saver PATH] [--pairs N] [--exits N] [--clips DIR]
//                               [--only first|exit] [--earlier PATH]
//
// --earlier adds another build of the saver to the first-frame rounds, for a change's
// before and after.
//
// The input is made on the X server itself (XTest) and the clock starts once the server has
// taken it, so the figures hold no time of a helper process.
// clang-format off
#include "x_harness.h"  // Qt before Xlib: Xlib's macros break Qt's headers
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
// clang-format on
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_kit.h"
#include "player/mpv_options.h"

using namespace glimmerfen;
using namespace glimmerfen::test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

QRgb pixel_at(const Xvfb& x, int px, int py) {
    XImage* img = XGetImage(x.connection(), x.root(), px, py, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0;
    const unsigned long p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return qRgb((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
}

bool marker_shown(const Xvfb& x) { return near_colour(pixel_at(x, kWidth / 2, kHeight / 2), bench::kClipMarker, 16); }

// Waits for the marker at the centre; the seconds since `start`, or nothing after 15 s.
std::optional<double> wait_first_frame(const Xvfb& x, Child& p, Clock::time_point start) {
    while (Clock::now() - start < 15s && p.running()) {
        if (marker_shown(x)) return seconds_since(start);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return std::nullopt;
}

// Waits until the process has ended; the seconds since `from`, or nothing after 5 s.
std::optional<double> wait_end(Child& p, Clock::time_point from) {
    while (Clock::now() - from < 5s) {
        if (!p.running()) return seconds_since(from);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return std::nullopt;
}

// A clean black screen between runs, so that one run's last frame cannot count for the next.
void settle() { std::this_thread::sleep_for(400ms); }

enum class Input { move, key, click };
const char* name_of(Input i) { return i == Input::move ? "1-pixel move" : i == Input::key ? "key" : "click"; }

// Makes the input and returns once the server has handled it.
void make_input(Display* d, Input input) {
    switch (input) {
        case Input::move:
            XTestFakeRelativeMotionEvent(d, 1, 0, CurrentTime);
            break;
        case Input::key: {
            const KeyCode k = XKeysymToKeycode(d, XK_a);
            XTestFakeKeyEvent(d, k, True, CurrentTime);
            XTestFakeKeyEvent(d, k, False, CurrentTime);
            break;
        }
        case Input::click:
            XTestFakeButtonEvent(d, 1, True, CurrentTime);
            XTestFakeButtonEvent(d, 1, False, CurrentTime);
            break;
    }
    XSync(d, False);
}

struct Figures {
    std::vector<double> values;
    int failed = 0;
    void add(std::optional<double> v) {
        if (v)
            values.push_back(*v);
        else
            ++failed;
    }
    double median() const {
        if (values.empty()) return -1;
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
    double lowest() const { return values.empty() ? -1 : *std::min_element(values.begin(), values.end()); }
    double highest() const { return values.empty() ? -1 : *std::max_element(values.begin(), values.end()); }
};

// mpv full screen with the saver's options and the output it takes where the X server has no
// direct rendering (mpv_handle.h), then `extra`.
std::vector<std::string> mpv_line(const std::vector<std::string>& extra, const std::string& movie) {
    std::vector<std::string> argv{"mpv", "--no-config", "--fs"};
    for (const MpvOption& o : kMpvOptions) {
        const std::string name = o.name;
        const std::string value = name == "vo" ? kSoftwareVo : name == "hwdec" ? kSoftwareHwdec : o.value;
        argv.push_back("--" + name + "=" + value);
    }
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(movie);
    return argv;
}

std::string median_and_range(const Figures& f) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f (%.3f–%.3f)", f.median(), f.lowest(), f.highest());
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::string saver = "Glimmerfen.scr";
    std::string clips, only, earlier;
    int pairs = 10, exits = 20;
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (has_value && !std::strcmp(argv[i], "--saver"))
            saver = argv[++i];
        else if (has_value && !std::strcmp(argv[i], "--pairs"))
            pairs = std::atoi(argv[++i]);
        else if (has_value && !std::strcmp(argv[i], "--exits"))
            exits = std::atoi(argv[++i]);
        else if (has_value && !std::strcmp(argv[i], "--clips"))
            clips = argv[++i];
        else if (has_value && !std::strcmp(argv[i], "--only"))
            only = argv[++i];
        else if (has_value && !std::strcmp(argv[i], "--earlier"))
            earlier = argv[++i];
    }

    TempDir dir;
    if (clips.empty()) clips = dir.path();
    const std::string clip = clips + "/clip1080.mp4";
    if (access(clip.c_str(), R_OK) != 0) {
        std::fprintf(stderr, "making the clip...\n");
        if (!bench::make_marked_clip(clip)) {
            std::fprintf(stderr, "ffmpeg failed\n");
            return 1;
        }
    }
    // mpv's bindings for the exit runs: it quits on the very input the saver ends on.
    const std::string bindings = dir.file("input.conf");
    std::ofstream(bindings) << "MOUSE_MOVE quit\na quit\nMBTN_LEFT quit\n";

    Xvfb x(kWidth, kHeight);
    TempDir config;
    auto env = x.env();
    env["XDG_CONFIG_HOME"] = config.path();
    auto settings = [&](const char* play_size) {
        write_settings(config.path(), movie_only_settings(clip, play_size));
    };
    const std::vector<std::string> saver_line{saver, "/s"};

    // 1: first frame, the three interleaved.
    std::printf("## Start and exit (Xvfb %dx%d, 1080p H.264)\n\n", kWidth, kHeight);
    if (only != "exit") {
        settings("3");
        std::vector<std::vector<std::string>> lines{
            saver_line, mpv_line({}, clip), {"mpv", "--no-config", "--fs", "--vo=x11", clip}};
        std::vector<std::string> names{"saver `/s`", "mpv `--vo=x11`, the saver's options", "mpv `--vo=x11` alone"};
        if (!earlier.empty()) {
            lines.push_back({earlier, "/s"});
            names.push_back("earlier saver `/s`");
        }
        const std::size_t n = lines.size();
        std::vector<Figures> first(n);
        std::vector<std::vector<double>> ratios(n);
        for (int k = 0; k < pairs; ++k) {
            std::fprintf(stderr, "first frame, round %d of %d\n", k + 1, pairs);
            std::vector<std::optional<double>> times(n);
            for (std::size_t which = 0; which < n; ++which) {
                settle();
                const auto start = Clock::now();
                Child p(lines[which], env);
                times[which] = wait_first_frame(x, p, start);
                first[which].add(times[which]);
            }
            for (std::size_t m = 1; m < n; ++m)
                if (times[0] && times[m]) ratios[m].push_back(*times[0] / *times[m]);
        }
        std::printf("| first frame, %d interleaved rounds | median s (range) | saver / this, median of the rounds' ratios (range) |\n",
                    pairs);
        std::printf("|---|---|---|\n");
        for (std::size_t which = 0; which < n; ++which) {
            std::printf("| %s | %s |", names[which].c_str(), median_and_range(first[which]).c_str());
            if (!ratios[which].empty()) {
                std::vector<double>& r = ratios[which];
                std::sort(r.begin(), r.end());
                std::printf(" %.2f (%.2f–%.2f) |", Figures{r}.median(), r.front(), r.back());
            } else {
                std::printf(" |");
            }
            std::printf("\n");
        }
        for (std::size_t which = 0; which < n; ++which)
            if (first[which].failed)
                std::printf("no first frame in 15 s: %s, %d times\n", names[which].c_str(), first[which].failed);
        std::fflush(stdout);
    }
    if (only == "first") return 0;

    // 2: exit latency, the two interleaved for each input.
    settings("0");
    const std::vector<std::string> mpv_input{"--input-conf=" + bindings, "--input-cursor=yes",
                                             "--input-vo-keyboard=yes"};
    std::printf("\n| exit after | saver median s | saver worst s | mpv median s | mpv worst s | runs |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (Input input : {Input::move, Input::key, Input::click}) {
        Figures ends[2];
        int not_up[2] = {0, 0};  // ended before the input, or never drew
        for (int k = 0; k < exits; ++k) {
            std::fprintf(stderr, "exit after a %s, %d of %d\n", name_of(input), k + 1, exits);
            for (int which = 0; which < 2; ++which) {
                settle();
                // Clicks land on the saver's bare window, outside the movie at 50 %.
                XWarpPointer(x.connection(), None, x.root(), 0, 0, 0, 0, input == Input::click ? 40 : kWidth / 2,
                             input == Input::click ? 40 : kHeight / 2);
                XSync(x.connection(), False);
                Child p(which == 0 ? saver_line : mpv_line(mpv_input, clip), env);
                // Running and drawing for a moment, as a saver is when the user comes back.
                const bool up = eventually([&] { return !p.running() || marker_shown(x); }, 15s);
                std::this_thread::sleep_for(1s);
                if (!up || !p.running()) {
                    ++not_up[which];
                    continue;
                }
                make_input(x.connection(), input);
                ends[which].add(wait_end(p, Clock::now()));
            }
        }
        std::printf("| %s | %.3f | %.3f | %.3f | %.3f | %zu + %zu", name_of(input), ends[0].median(), ends[0].highest(),
                    ends[1].median(), ends[1].highest(), ends[0].values.size(), ends[1].values.size());
        if (ends[0].failed || ends[1].failed) std::printf(" (not ended: %d, %d)", ends[0].failed, ends[1].failed);
        if (not_up[0] || not_up[1]) std::printf(" (not running at the input: %d, %d)", not_up[0], not_up[1]);
        std::printf(" |\n");
        std::fflush(stdout);
    }
    return 0;
}
