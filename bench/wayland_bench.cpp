// The saver's cost as a native Wayland client, side by side with mpv's own shared-memory
// Wayland output on the same compositor and with the saver's X11 path: a 720p H.264 movie at
// 30 fps plays at its natural size on one 1280 x 720 output (a private headless sway, and a
// private Xvfb of that size). The runs are interleaved, one of each subject per round, so a
// busy machine weighs on every subject alike:
//   1. CPU of the whole process (user + sys) over a fixed time after a warm-up, as a share
//      of one core;
//   2. its peak resident memory.
// A run counts only if the picture on the output moves after the warm-up.
//
//   glimmerfen_wayland_bench [--rounds N] [--seconds N]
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

constexpr int kWidth = 1280, kHeight = 720;
constexpr auto kWarmUp = 3s;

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
    std::vector<Run> runs;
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

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5, seconds = 8;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::max(1, std::atoi(argv[i + 1]));
    }

    TempDir dir;
    const std::string movie = dir.file("720p30.mp4");
    std::fprintf(stderr, "making the movie...\n");
    if (run({"ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
             "testsrc2=s=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ":r=30:d=20", "-c:v", "libx264",
             "-preset", "fast", "-pix_fmt", "yuv420p", movie},
            {}, 300s) != 0) {
        std::fprintf(stderr, "ffmpeg failed\n");
        return 1;
    }
    // The saver plays the movie at its natural size, which fills the output; no sound.
    write_settings(
        dir.path(),
        {{"MovName", movie}, {"PlaySize", "1"}, {"Dateflg", "0"}, {"Timeflg", "0"}, {"Strflg", "0"}, {"BgmName", ""}});

    Sway sway(1, kWidth, kHeight);
    Xvfb x(kWidth, kHeight);
    const auto on_wayland = [&] {
        auto e = sway.env();
        e["XDG_CONFIG_HOME"] = dir.path();
        return e;
    };
    const auto on_x11 = [&] {
        auto e = x.env();
        e["XDG_CONFIG_HOME"] = dir.path();
        e["WAYLAND_DISPLAY"] = "\x01unset";
        e["GLIMMERFEN_PLATFORM"] = "x11";
        return e;
    };
    // libmpv's GL renderer, forced: on this machine's CPU rasteriser the saver would not take it.
    const auto on_wayland_gl = [&] {
        auto e = on_wayland();
        e["GLIMMERFEN_RENDERER"] = "gl";
        return e;
    };
    const auto wayland_screen = [&] { return sway.grab("HEADLESS-1"); };
    // mpv with the saver's own options, its output the compositor's shared memory.
    std::vector<std::string> mpv{"mpv", "--fs"};
    for (const MpvOption& o : kMpvOptions)
        if (std::strcmp(o.name, "vo") != 0) mpv.push_back(std::string("--") + o.name + "=" + o.value);
    mpv.insert(mpv.end(), {"--vo=wlshm", movie});

    std::vector<Subject> subjects = {
        {"`Glimmerfen.scr /s` on Wayland", {program_path(), "/s"}, on_wayland, wayland_screen, {}},
        {"mpv `--vo=wlshm`, the saver's options", mpv, on_wayland, wayland_screen, {}},
        {"`Glimmerfen.scr /s` on X11 (Xvfb)", {program_path(), "/s"}, on_x11, [&] { return x.grab(); }, {}},
        {"`Glimmerfen.scr /s` on Wayland, GL forced", {program_path(), "/s"}, on_wayland_gl, wayland_screen, {}},
    };
    for (int round = 0; round < rounds; ++round) {
        for (Subject& s : subjects) {
            std::fprintf(stderr, "round %d/%d: %s\n", round + 1, rounds, s.name.c_str());
            s.runs.push_back(measure(s, seconds));
        }
    }

    std::printf("## Wayland benchmark (%dx%d output, 720p30 H.264, %d rounds of %d s after %lld s warm-up)\n\n", kWidth,
                kHeight, rounds, seconds, static_cast<long long>(kWarmUp.count()));
    std::printf("| run | CPU %% of a core, median (range) | × mpv wlshm | peak MB, median (range) | × mpv wlshm |\n");
    std::printf("|---|---|---|---|---|\n");
    std::vector<std::vector<double>> cpu(subjects.size()), mem(subjects.size());
    for (std::size_t i = 0; i < subjects.size(); ++i)
        for (const Run& r : subjects[i].runs)
            if (r.cpu_share >= 0) cpu[i].push_back(r.cpu_share * 100), mem[i].push_back(r.peak_mb);
    if (cpu[1].empty()) {
        std::fprintf(stderr, "mpv never played\n");
        return 1;
    }
    // Ratios per round: each subject against the mpv run beside it.
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        if (cpu[i].empty()) {
            std::printf("| %s | did not run | | | |\n", subjects[i].name.c_str());
            continue;
        }
        std::vector<double> cpu_ratio, mem_ratio;
        for (std::size_t k = 0; k < subjects[i].runs.size(); ++k) {
            const Run& a = subjects[i].runs[k];
            const Run& b = subjects[1].runs[k];
            if (a.cpu_share < 0 || b.cpu_share <= 0) continue;
            cpu_ratio.push_back(a.cpu_share / b.cpu_share);
            mem_ratio.push_back(a.peak_mb / b.peak_mb);
        }
        std::printf("| %s | %.1f (%s) | %.2f (%s) | %.0f (%s) | %.2f (%s) |\n", subjects[i].name.c_str(),
                    median(cpu[i]), range(cpu[i], "%.1f").c_str(), median(cpu_ratio), range(cpu_ratio, "%.2f").c_str(),
                    median(mem[i]), range(mem[i], "%.0f").c_str(), median(mem_ratio), range(mem_ratio, "%.2f").c_str());
    }
    return 0;
}
