// The saver's first frame as a native Wayland client against mpv's shared-memory Wayland
// output, on one private headless sway output (1280 x 720), the programs interleaved (saver,
// mpv with the saver's options, mpv alone, saver ...): seconds from the fork of the process
// to the first of the movie's pixels on the output, read back from the compositor (grim,
// one pixel at the centre of the output, where the clip's marker is; no log line or property
// counts). A read-back takes a few milliseconds: each figure is the end of the first read
// that showed the marker, so it is late by up to one read for every subject alike. The saver
// with "/s" and the movie full screen.
//
//   glimmerfen_wayland_first_frame_bench [--saver PATH] [--rounds N] [--earlier PATH]
// clang-format off
#include "wayland_harness.h"  // Qt before Xlib: Xlib's macros break Qt's headers
// clang-format on
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

constexpr int kWidth = 1280, kHeight = 720;

// The pixel at the output's centre, through grim writing a one-pixel PPM to a pipe; none when
// the read failed. The compositor's variables are the bench's own (set in main).
std::optional<QRgb> centre_pixel() {
    const std::string command =
        "grim -g \"" + std::to_string(kWidth / 2) + "," + std::to_string(kHeight / 2) + " 1x1\" -t ppm - 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    unsigned char data[64];
    const std::size_t got = std::fread(data, 1, sizeof data, pipe);
    pclose(pipe);
    // "P6\n1 1\n255\n" and three bytes.
    if (got < 3 || std::memcmp(data, "P6", 2) != 0) return std::nullopt;
    return qRgb(data[got - 3], data[got - 2], data[got - 1]);
}

// The seconds since `start` to the first read that shows the marker, or nothing after 15 s.
std::optional<double> wait_first_frame(Child& p, Clock::time_point start) {
    while (Clock::now() - start < 15s && p.running()) {
        const std::optional<QRgb> seen = centre_pixel();
        if (seen && near_colour(*seen, bench::kClipMarker, 16)) return std::chrono::duration<double>(Clock::now() - start).count();
    }
    return std::nullopt;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? -1 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string median_and_range(const std::vector<double>& v, const char* format) {
    if (v.empty()) return "–";
    char text[96], lo[32], hi[32];
    std::snprintf(lo, sizeof lo, format, *std::min_element(v.begin(), v.end()));
    std::snprintf(hi, sizeof hi, format, *std::max_element(v.begin(), v.end()));
    std::snprintf(text, sizeof text, format, median(v));
    return std::string(text) + " (" + lo + "–" + hi + ")";
}

}  // namespace

int main(int argc, char** argv) {
    std::string saver = program_path(), earlier;
    int rounds = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--saver")) saver = argv[i + 1];
        if (!std::strcmp(argv[i], "--rounds")) rounds = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--earlier")) earlier = argv[i + 1];
    }

    TempDir dir;
    const std::string movie = dir.file("clip1080.mp4");
    std::fprintf(stderr, "making the clip...\n");
    if (!bench::make_marked_clip(movie)) {
        std::fprintf(stderr, "ffmpeg failed\n");
        return 1;
    }
    write_settings(dir.path(), movie_only_settings(movie, "3"));

    Sway sway(1, kWidth, kHeight);
    auto env = sway.env();
    env["XDG_CONFIG_HOME"] = dir.path();
    // grim reaches the compositor through the bench's own environment.
    for (const auto& [name, value] : sway.env())
        if (value == "\x01unset")
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);

    // mpv with the saver's options, its output the compositor's shared memory.
    std::vector<std::string> mpv{"mpv", "--no-config", "--fs"};
    for (const MpvOption& o : kMpvOptions)
        if (std::strcmp(o.name, "vo") != 0) mpv.push_back(std::string("--") + o.name + "=" + o.value);
    mpv.insert(mpv.end(), {"--vo=wlshm", movie});
    std::vector<std::vector<std::string>> lines{
        {saver, "/s"}, mpv, {"mpv", "--no-config", "--fs", "--vo=wlshm", movie}};
    std::vector<std::string> names{"saver `/s`", "mpv `--vo=wlshm`, the saver's options", "mpv `--vo=wlshm` alone"};
    if (!earlier.empty()) {
        lines.push_back({earlier, "/s"});
        names.push_back("earlier saver `/s`");
    }
    const std::size_t n = lines.size();
    std::vector<std::vector<double>> first(n), ratios(n);
    std::vector<int> failed(n, 0);
    for (int k = 0; k < rounds; ++k) {
        std::fprintf(stderr, "first frame, round %d of %d\n", k + 1, rounds);
        std::vector<std::optional<double>> times(n);
        for (std::size_t which = 0; which < n; ++which) {
            // The output back to the compositor's background, so one run's last frame cannot
            // count for the next.
            std::this_thread::sleep_for(400ms);
            const auto start = Clock::now();
            Child p(lines[which], env);
            times[which] = wait_first_frame(p, start);
            if (times[which])
                first[which].push_back(*times[which]);
            else
                ++failed[which];
        }
        for (std::size_t m = 1; m < n; ++m)
            if (times[0] && times[m]) ratios[m].push_back(*times[0] / *times[m]);
    }

    std::printf("## First frame on Wayland (headless sway %dx%d, 1080p H.264 full screen, %d rounds)\n\n", kWidth,
                kHeight, rounds);
    std::printf("| first frame | median s (range) | saver / this, median of the rounds' ratios (range) |\n");
    std::printf("|---|---|---|\n");
    for (std::size_t which = 0; which < n; ++which)
        std::printf("| %s | %s | %s |\n", names[which].c_str(), median_and_range(first[which], "%.3f").c_str(),
                    which == 0 ? "" : median_and_range(ratios[which], "%.2f").c_str());
    for (std::size_t which = 0; which < n; ++which)
        if (failed[which]) std::printf("no first frame in 15 s: %s, %d times\n", names[which].c_str(), failed[which]);
    return 0;
}
