// The movie player's cost and timing against the mpv command line, side by side on one
// private Xvfb (1920 x 1080):
//   1. whole-process CPU (user + sys) and peak memory while a 1080p H.264 clip plays full
//      screen for a fixed time: the subject, mpv with the same output list and options, and
//      mpv with its own default choices;
//   2. time from the start of the process to the first movie frame on the screen;
//   3. the loop seam: how long the last frame stays up at each loop point, over 20 loops,
//      against the normal frame interval, and frames dropped or shown out of order.
//
//   glimmerfen_player_bench [--subject "PROGRAM ARG..."] [--seconds N] [--loops N]
//                           [--seam-offset SECONDS]
//
// --seam-offset muxes the seam clip as an MPEG transport stream whose timestamps start
// that late (as a camera's or a TV recording's do) instead of an MP4 that starts at zero.
//
// The subject's arguments may hold {movie}, replaced by the clip's path. Every run also
// gets XDG_CONFIG_HOME pointing at a settings file that plays {movie} full screen, so the
// saver itself can be measured with --subject "build/Glimmerfen.scr /s". The default
// subject is the test program that shows just the player full screen.
// clang-format off
#include "x_harness.h"  // Qt before Xlib: Xlib's macros break Qt's headers
#include <X11/Xutil.h>
// clang-format on
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_kit.h"
#include "player/mpv_options.h"

using namespace glimmerfen;
using namespace glimmerfen::test;
using namespace glimmerfen::bench;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kSeamFrames = 25;  // the seam clip: one second at 25 fps

struct Subject {
    std::string name;
    std::vector<std::string> argv;  // with {movie}
};

QRgb centre(const Xvfb& x) {
    XImage* img = XGetImage(x.connection(), x.root(), kWidth / 2, kHeight / 2, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0;
    const unsigned long p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return qRgb((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
}

// Seconds from the process's start to the marker's colour at the centre of the screen;
// negative when it never came.
double first_frame(const Xvfb& x, const Subject& s, const std::string& movie,
                   const std::map<std::string, std::string>& env) {
    // A clean black screen first, so that a previous run's last frame cannot count.
    std::this_thread::sleep_for(300ms);
    const auto start = Clock::now();
    Measured p(with_movie(s.argv, movie), env);
    if (!p.started()) return -1;
    while (Clock::now() - start < 15s) {
        if (near_colour(centre(x), bench::kClipMarker, 16)) return std::chrono::duration<double>(Clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return -1;
}

struct Seams {
    double normal_ms = 0;                 // median interval between ordinary flips
    double normal_lo = 0, normal_hi = 0;  // their 1st and 99th percentiles
    std::vector<double> seam_ms;          // how long the last frame stayed up, per loop
    int dropped = 0, out_of_order = 0;
    // A pass of the clip takes 25 frame intervals, 1000 ms, if the seam costs nothing. Each
    // flip on this output jitters by several ms, but over many loops the jitter averages
    // out while a seam's extra time adds up: this is the seam's cost, to well under 1 ms.
    double extra_per_loop_ms = 0;
};

// Watches the centre pixel, whose grey level tells the frame's number, for `loops` loops.
Seams seams(const Xvfb& x, const Subject& s, const std::string& movie, const std::map<std::string, std::string>& env,
            int loops) {
    Seams out;
    Measured p(with_movie(s.argv, movie), env);
    struct Flip {
        Clock::time_point at;
        int frame;
    };
    std::vector<Flip> flips;
    // The first two seconds are start-up (and the window's own colour may pass for a frame).
    const auto from = Clock::now() + 2s;
    const auto end = from + std::chrono::seconds(loops + 2);
    int last = -1;
    while (Clock::now() < end) {
        const QRgb c = centre(x);
        const auto now = Clock::now();
        // Frame n has the grey level 16 + 8n (limited range), about 9.3n on the screen.
        const int frame = static_cast<int>(std::lround(qGreen(c) / (8 * 255.0 / 219)));
        if (now >= from && std::abs(qRed(c) - qGreen(c)) < 12 && frame >= 0 && frame < kSeamFrames && frame != last) {
            flips.push_back({now, frame});
            last = frame;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    p.stop();
    // The first flip seen may be any frame's middle: intervals start at the second.
    std::vector<double> normal;
    std::vector<Clock::time_point> loop_starts;
    for (std::size_t i = 1; i + 1 < flips.size(); ++i) {
        const double up = std::chrono::duration<double, std::milli>(flips[i + 1].at - flips[i].at).count();
        const int from = flips[i].frame, to = flips[i + 1].frame;
        if (from == kSeamFrames - 1 && to == 0) {
            if (static_cast<int>(out.seam_ms.size()) < loops) {
                out.seam_ms.push_back(up);
                loop_starts.push_back(flips[i + 1].at);
            }
        } else if (to == from + 1) {
            normal.push_back(up);
        } else if (to > from + 1) {
            out.dropped += to - from - 1;
        } else {
            ++out.out_of_order;
        }
    }
    if (loop_starts.size() > 1) {
        const double span = std::chrono::duration<double, std::milli>(loop_starts.back() - loop_starts.front()).count();
        out.extra_per_loop_ms = span / (loop_starts.size() - 1) - 1000.0;
    }
    if (!normal.empty()) {
        std::sort(normal.begin(), normal.end());
        out.normal_ms = normal[normal.size() / 2];
        out.normal_lo = normal[normal.size() / 100];
        out.normal_hi = normal[normal.size() * 99 / 100];
    }
    return out;
}

std::string mpv_path() { return "mpv"; }

}  // namespace

int main(int argc, char** argv) {
    int seconds = 8, loops = 20;
    std::vector<std::string> subject = {
        GLIMMERFEN_PLAYER_HOST,  "fullscreen", "file", "{movie}", "geometry", std::to_string(kWidth),
        std::to_string(kHeight), "0",          "0",    "show"};
    std::string clips;  // a folder that keeps the clips from one run to the next
    std::string seam_offset;
    bool cost = true;
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (!std::strcmp(argv[i], "--first-frame-only")) {
            cost = false;
            loops = 0;
        } else if (has_value && !std::strcmp(argv[i], "--subject")) {
            subject = split(argv[++i]);
        } else if (has_value && !std::strcmp(argv[i], "--seconds")) {
            seconds = std::atoi(argv[++i]);
        } else if (has_value && !std::strcmp(argv[i], "--loops")) {
            loops = std::atoi(argv[++i]);
        } else if (has_value && !std::strcmp(argv[i], "--seam-offset")) {
            seam_offset = argv[++i];
        } else if (has_value && !std::strcmp(argv[i], "--clips")) {
            clips = argv[++i];
        }
    }

    TempDir dir;
    if (clips.empty()) clips = dir.path();
    const std::string clip = clips + "/clip1080.mp4";
    const std::string seam_clip = clips + (seam_offset.empty() ? "/seam.mp4" : "/seam-" + seam_offset + ".ts");
    std::vector<std::string> seam_args{"-f",       "lavfi",
                                       "-i",       "color=c=black:s=320x240:r=25:d=1",
                                       "-vf",      "geq=lum='16+8*N':cb=128:cr=128",
                                       "-c:v",     "libx264",
                                       "-qp",      "0",
                                       "-pix_fmt", "yuv420p"};
    if (!seam_offset.empty()) seam_args.insert(seam_args.end(), {"-f", "mpegts", "-output_ts_offset", seam_offset});
    seam_args.push_back(seam_clip);
    std::fprintf(stderr, "making the clips...\n");
    // Moving test picture, 1080p H.264 at 25 fps, with a solid marker at the centre.
    const bool made = access(seam_clip.c_str(), R_OK) == 0 || (make_marked_clip(clip) && ffmpeg(seam_args));
    if (!made) {
        std::fprintf(stderr, "ffmpeg failed\n");
        return 1;
    }

    // Xvfb offers no direct rendering, so the player takes the software output at once,
    // without the GL probe that its output list would make: mpv gets that output too.
    std::vector<std::string> same{mpv_path(), "--fs"};
    for (const MpvOption& o : kMpvOptions)
        if (std::string(o.name) != "vo" && std::string(o.name) != "hwdec")
            same.push_back(std::string("--") + o.name + "=" + o.value);
    same.push_back(std::string("--vo=") + kSoftwareVo);
    same.push_back(std::string("--hwdec=") + kSoftwareHwdec);
    same.push_back("{movie}");
    const std::vector<Subject> subjects = {
        {"subject", subject},
        {"mpv, the same output and options", same},
        {"mpv, its own default", {mpv_path(), "--no-config", "--fs", "--loop-file=inf", "{movie}"}},
    };

    Xvfb x(kWidth, kHeight);
    TempDir config;
    auto env_for = [&](const std::string& movie) {
        auto env = x.env();
        env.erase("WAYLAND_DISPLAY");
        env.erase("XAUTHORITY");
        env["XDG_CONFIG_HOME"] = config.path();
        write_settings(config.path(), movie_only_settings(movie, "3"));
        return env;
    };

    std::printf("## Movie player benchmark (Xvfb %dx%d, %d s of 1080p H.264)\n\n", kWidth, kHeight, seconds);
    std::printf("subject: `%s`\n\n",
                [&] {
                    std::string s;
                    for (const auto& a : subject) s += (s.empty() ? "" : " ") + a;
                    return s;
                }()
                    .c_str());

    // 1 and 2: cost, and time to the first frame (median of three starts).
    std::vector<Usage> usage;
    std::vector<double> first;
    for (const Subject& s : subjects) {
        std::fprintf(stderr, "measuring %s...\n", s.name.c_str());
        const auto env = env_for(clip);
        if (cost) {
            Measured p(with_movie(s.argv, clip), env);
            std::this_thread::sleep_for(std::chrono::seconds(seconds));
            usage.push_back(p.stop());
        } else {
            usage.push_back({0, 1});
        }
        std::vector<double> starts;
        for (int k = 0; k < 3; ++k) starts.push_back(first_frame(x, s, clip, env));
        std::sort(starts.begin(), starts.end());
        first.push_back(starts[1]);
    }
    std::printf("| run | CPU s | × same | peak MB | × same | first frame s | × same |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        char first_text[64] = "n/a (not at the centre)";
        if (first[i] > 0 && first[1] > 0)
            std::snprintf(first_text, sizeof first_text, "%.3f | %.2f", first[i], first[i] / first[1]);
        else
            std::strcat(first_text, " | –");
        std::printf("| %s | %.2f | %.2f | %.1f | %.2f | %s |\n", subjects[i].name.c_str(), usage[i].cpu_s,
                    usage[i].cpu_s / usage[1].cpu_s, usage[i].peak_kb / 1024.0,
                    double(usage[i].peak_kb) / usage[1].peak_kb, first_text);
    }

    // 3: the loop seam, the subject against mpv's loop-file with the same options.
    std::printf(
        "\n| loop seam, %d loops of a 25 fps clip | normal interval ms (median, 1st–99th pct) | last frame up ms (min "
        "/ max) | "
        "worst seam − normal ms | mean extra time per loop ms | dropped | out of order |\n"
        "|---|---|---|---|---|---|---|\n",
        loops);
    for (std::size_t i = 0; i < 2 && loops > 0; ++i) {
        std::fprintf(stderr, "loop seam of %s...\n", subjects[i].name.c_str());
        const Seams r = seams(x, subjects[i], seam_clip, env_for(seam_clip), loops);
        double lo = 1e9, hi = 0, worst = 0;
        for (double v : r.seam_ms) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            worst = std::max(worst, std::abs(v - r.normal_ms));
        }
        std::printf("| %s (%zu loops seen) | %.1f (%.1f–%.1f) | %.1f / %.1f | %.1f | %+.1f | %d | %d |\n",
                    subjects[i].name.c_str(), r.seam_ms.size(), r.normal_ms, r.normal_lo, r.normal_hi,
                    r.seam_ms.empty() ? 0 : lo, hi, worst, r.extra_per_loop_ms, r.dropped, r.out_of_order);
    }
    return 0;
}
