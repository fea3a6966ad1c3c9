// The saver's cost as a native Wayland client, side by side with mpv's own shared-memory
// Wayland output on the same compositor: an H.264 movie at 30 fps plays at its natural size,
// which fills the one output of a private headless sway (pixman renderer, every frame
// composed as on a desktop), at 720p, 1080p and 2160p. The saver and mpv run in pairs, one
// after the other, so a busy machine weighs on both alike:
//   1. CPU of the whole process (user + sys) over a fixed time after a warm-up, as a share
//      of one core;
//   2. its peak resident memory.
// A run counts only if the picture on the output moves after the warm-up; a pair counts
// only if both runs count.
//
//   glimmerfen_wayland_bench [--pairs N] [--seconds N] [--sizes 720,1080,2160] [--also PROGRAM]
// --also adds another build of the saver to each pair (its program file), run before mpv.
// clang-format off
#include "wayland_harness.h"  // Qt before Xlib: Xlib's macros break Qt's headers
// clang-format on
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "player/mpv_options.h"

using namespace glimmerfen;
using namespace glimmerfen::test;

namespace {

constexpr auto kWarmUp = 3s;

struct OutputSize {
    int width, height;
};
// By the picture's height.
const std::map<int, OutputSize> kSizes = {{720, {1280, 720}}, {1080, {1920, 1080}}, {2160, {3840, 2160}}};

// User + system CPU seconds of a running process, from /proc.
double cpu_seconds(int pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(f, line);
    // The fields after the command's name, which is in parentheses and may hold spaces.
    const auto close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream in(line.substr(close + 2));
    std::vector<std::string> fields;
    for (std::string w; in >> w;) fields.push_back(w);
    if (fields.size() < 13) return -1;
    // utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the name.
    return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The peak resident memory of a running process in MB.
double peak_mb(int pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(f, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

struct Run {
    double cpu_share = -1;  // of one core, over the measured time
    double peak_mb = -1;
};

struct Subject {
    std::string name;
    std::vector<std::string> argv;
    std::function<std::map<std::string, std::string>()> env;
    std::function<QImage()> screen;  // what the output shows
};

Run measure(const Subject& s, int seconds) {
    Child p(s.argv, s.env());
    std::this_thread::sleep_for(kWarmUp);
    Run r;
    if (!p.running()) return r;
    // A run counts only while the movie plays: the picture changes.
    const QImage first = s.screen();
    std::this_thread::sleep_for(500ms);
    if (first.isNull() || s.screen() == first) {
        std::fprintf(stderr, "  the picture does not change: not counted\n");
        return r;
    }
    const double before = cpu_seconds(p.pid());
    const auto from = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double after = cpu_seconds(p.pid());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    if (!p.running() || before < 0 || after < 0) return r;
    r.cpu_share = (after - before) / wall;
    r.peak_mb = peak_mb(p.pid());
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string range(const std::vector<double>& v, const char* format) {
    char lo[32], hi[32];
    std::snprintf(lo, sizeof lo, format, *std::min_element(v.begin(), v.end()));
    std::snprintf(hi, sizeof hi, format, *std::max_element(v.begin(), v.end()));
    return std::string(lo) + "–" + hi;
}

std::string ratio_cell(const std::vector<double>& v) {
    char cell[64];
    std::snprintf(cell, sizeof cell, "%.2f (%s)", median(v), range(v, "%.2f").c_str());
    return cell;
}

std::string value_cell(const std::vector<double>& v, const char* format) {
    char value[32];
    std::snprintf(value, sizeof value, format, median(v));
    return std::string(value) + " (" + range(v, format) + ")";
}

// One saver build's runs at one output size, each beside the mpv run of its pair.
struct Series {
    std::string name;
    std::vector<double> cpu, mb, cpu_ratio, mb_ratio;
};

struct Row {
    int height;
    std::vector<Series> savers;
    std::vector<double> mpv_cpu, mpv_mb;
};

// Pairs of runs at one output size: each saver build and mpv, the same movie, the same
// options. With a second build, each pair is a round of three.
Row measure_size(int height, const OutputSize& size, const std::vector<std::string>& builds, int pairs,
                 int seconds) {
    Row row{height, {}, {}, {}};
    TempDir dir;
    const std::string movie = dir.file(std::to_string(height) + "p30.mp4");
    std::fprintf(stderr, "making the %dp movie...\n", height);
    if (run({"ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
             "testsrc2=s=" + std::to_string(size.width) + "x" + std::to_string(size.height) + ":r=30:d=20", "-c:v",
             "libx264", "-preset", "fast", "-pix_fmt", "yuv420p", movie},
            {}, 900s) != 0) {
        std::fprintf(stderr, "ffmpeg failed\n");
        return row;
    }
    // The saver plays the movie at its natural size, which fills the output; no sound.
    write_settings(
        dir.path(),
        {{"MovName", movie}, {"PlaySize", "1"}, {"Dateflg", "0"}, {"Timeflg", "0"}, {"Strflg", "0"}, {"BgmName", ""}});

    Sway sway(1, size.width, size.height);
    const auto on_wayland = [&] {
        auto e = sway.env();
        e["XDG_CONFIG_HOME"] = dir.path();
        return e;
    };
    const auto screen = [&] { return sway.grab("HEADLESS-1"); };
    // mpv with the saver's own options, its output the compositor's shared memory.
    std::vector<std::string> mpv{"mpv", "--fs"};
    for (const MpvOption& o : kMpvOptions)
        if (std::strcmp(o.name, "vo") != 0) mpv.push_back(std::string("--") + o.name + "=" + o.value);
    mpv.insert(mpv.end(), {"--vo=wlshm", movie});
    std::vector<Subject> savers;
    for (const std::string& build : builds) {
        const std::string name = build == program_path() ? "Glimmerfen.scr" : build;
        savers.push_back({name, {build, "/s"}, on_wayland, screen});
        row.savers.push_back({name, {}, {}, {}, {}});
    }
    const Subject mpv_wlshm{"mpv --vo=wlshm", mpv, on_wayland, screen};

    for (int pair = 0; pair < pairs; ++pair) {
        std::vector<Run> runs;
        for (const Subject& saver : savers) {
            std::fprintf(stderr, "%dp, pair %d/%d: %s\n", height, pair + 1, pairs, saver.name.c_str());
            runs.push_back(measure(saver, seconds));
        }
        std::fprintf(stderr, "%dp, pair %d/%d: mpv\n", height, pair + 1, pairs);
        const Run m = measure(mpv_wlshm, seconds);
        for (const Run& r : runs) std::fprintf(stderr, "  saver %.1f %% %.0f MB\n", r.cpu_share * 100, r.peak_mb);
        std::fprintf(stderr, "  mpv %.1f %% %.0f MB\n", m.cpu_share * 100, m.peak_mb);
        if (m.cpu_share <= 0) continue;
        row.mpv_cpu.push_back(m.cpu_share * 100);
        row.mpv_mb.push_back(m.peak_mb);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (runs[i].cpu_share < 0) continue;
            Series& s = row.savers[i];
            s.cpu.push_back(runs[i].cpu_share * 100);
            s.mb.push_back(runs[i].peak_mb);
            s.cpu_ratio.push_back(runs[i].cpu_share / m.cpu_share);
            s.mb_ratio.push_back(runs[i].peak_mb / m.peak_mb);
        }
    }
    return row;
}

}  // namespace

int main(int argc, char** argv) {
    int pairs = 5, seconds = 8;
    std::vector<int> heights = {720, 1080, 2160};
    std::vector<std::string> builds = {program_path()};
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--pairs") == 0) pairs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--also") == 0) builds.push_back(argv[i + 1]);
        if (std::strcmp(argv[i], "--sizes") == 0) {
            heights.clear();
            std::istringstream list(argv[i + 1]);
            for (std::string h; std::getline(list, h, ',');)
                if (kSizes.count(std::atoi(h.c_str()))) heights.push_back(std::atoi(h.c_str()));
        }
    }

    std::vector<Row> rows;
    for (int height : heights) rows.push_back(measure_size(height, kSizes.at(height), builds, pairs, seconds));

    std::printf("## Wayland benchmark (one output the movie's size, H.264 30 fps, %d pairs of %d s after %lld s "
                "warm-up)\n\n",
                pairs, seconds, static_cast<long long>(kWarmUp.count()));
    std::printf("| movie and output | run | CPU %% of a core | × mpv | peak MB | × mpv |\n");
    std::printf("|---|---|---|---|---|---|\n");
    bool any = false;
    for (const Row& r : rows) {
        const OutputSize size = kSizes.at(r.height);
        char where[64];
        std::snprintf(where, sizeof where, "%dp, %d × %d", r.height, size.width, size.height);
        if (r.mpv_cpu.empty()) {
            std::printf("| %s | mpv never played | | | | |\n", where);
            continue;
        }
        for (const Series& s : r.savers) {
            if (s.cpu.empty()) {
                std::printf("| %s | %s | no run counted | | | |\n", where, s.name.c_str());
                continue;
            }
            any = true;
            std::printf("| %s | `%s /s` | %s | %s | %s | %s |\n", where, s.name.c_str(), value_cell(s.cpu, "%.1f").c_str(),
                        ratio_cell(s.cpu_ratio).c_str(), value_cell(s.mb, "%.0f").c_str(),
                        ratio_cell(s.mb_ratio).c_str());
        }
        std::printf("| %s | `mpv --fs --vo=wlshm` | %s | 1.00 | %s | 1.00 |\n", where,
                    value_cell(r.mpv_cpu, "%.1f").c_str(), value_cell(r.mpv_mb, "%.0f").c_str());
    }
    std::printf("\nMedians, ranges in parentheses; the ratios are taken within each pair (or round).\n");
    return any ? 0 : 1;
}
