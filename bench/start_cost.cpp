// What a start costs, for two builds of the program side by side on one private Xvfb, the
// two interleaved (before, after, before, after ...), in the dialog (/c), the preview
// (/p HANDLE) and the saver (/s, a 1080p movie):
//   1. the signal window: milliseconds from the start of the process (its spawn has
//      returned: it runs the program's file) until it holds SIGTERM, SIGINT and SIGHUP, as
//      /proc tells; a signal before that kills it;
//   2. the load: milliseconds from the start of the process to the program's main (marked by
//      a preloaded library; a static launcher ignores it, so this is the main of the
//      program it becomes);
//   3. peak memory over the process's life, its window shown for 1.5 s, and the shared
//      libraries it maps by then.
//
//   glimmerfen_start_cost_bench --before PATH [--after PATH] [--pairs N]
// clang-format off
#include "x_harness.h"  // Qt before Xlib: Xlib's macros break Qt's headers
// clang-format on
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_kit.h"

using namespace glimmerfen;
using namespace glimmerfen::bench;
using namespace glimmerfen::test;
using Clock = std::chrono::steady_clock;

namespace {

struct Sample {
    double held_ms = -1;
    double main_ms = -1;
    double peak_mb = 0;
    int libraries = 0;
    bool player_libraries = false;
};


// The shared libraries mapped, and whether one of them is the player's or the music's.
void read_maps(pid_t pid, Sample& s) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> files;
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        if (path.find(".so") == std::string::npos) continue;
        files.insert(path);
        for (const char* name : {"/libmpv.so", "/libavcodec.so", "/libSDL2", "/libfluidsynth.so", "/libcdio.so"})
            if (path.find(name) != std::string::npos) s.player_libraries = true;
    }
    s.libraries = static_cast<int>(files.size());
}

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

Sample run_once(const Xvfb& x, const std::string& program, const std::vector<std::string>& mode, const char* window,
                const std::map<std::string, std::string>& env, const std::string& mark) {
    std::filesystem::remove(mark);
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), mode.begin(), mode.end());
    Sample s;
    Measured p(argv, env);
    const auto start = Clock::now();
    if (!p.started()) return s;
    // Polled, not waited for: a wait would be woken by the mark and measure the wake-up.
    while ((s.held_ms < 0 || s.main_ms < 0) && ms_since(start) < 10000) {
        if (s.held_ms < 0 && holds_termination_signals(p.pid())) s.held_ms = ms_since(start);
        if (s.main_ms < 0 && std::filesystem::exists(mark)) s.main_ms = ms_since(start);
    }
    if (x.find_window(window, 15s) == 0) std::fprintf(stderr, "no window \"%s\" from %s\n", window, program.c_str());
    std::this_thread::sleep_for(1500ms);
    read_maps(p.pid(), s);
    s.peak_mb = p.stop().peak_kb / 1024.0;
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void report(const char* what, const char* unit, const std::vector<Sample>& before, const std::vector<Sample>& after,
            double Sample::*field) {
    const auto figures = [&](const std::vector<Sample>& runs) {
        std::vector<double> v;
        for (const Sample& s : runs) v.push_back(s.*field);
        std::sort(v.begin(), v.end());
        char text[96];
        std::snprintf(text, sizeof text, "%7.1f (%.1f-%.1f)", median(v), v.front(), v.back());
        return std::string(text);
    };
    std::printf("  %-22s %-5s before %-24s after %s\n", what, unit, figures(before).c_str(), figures(after).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::string before, after = GLIMMERFEN_LAUNCHER;
    int pairs = 7;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--before")) before = argv[i + 1];
        if (!std::strcmp(argv[i], "--after")) after = argv[i + 1];
        if (!std::strcmp(argv[i], "--pairs")) pairs = std::max(1, std::atoi(argv[i + 1]));
    }
    if (before.empty()) {
        std::fprintf(stderr, "usage: %s --before PATH [--after PATH] [--pairs N]\n", argv[0]);
        return 2;
    }
    Xvfb x(1920, 1080);
    TempDir config;
    const std::string movie = config.file("movie.mp4");
    if (!make_marked_clip(movie)) return 1;
    write_settings(config.path(), movie_only_settings(movie, "1"));
    auto env = x.env();
    env["XDG_CONFIG_HOME"] = config.path();
    env["LD_PRELOAD"] = GLIMMERFEN_MAIN_MARK_LIB;
    env["GLIMMERFEN_MAIN_MARK"] = config.file("main-called");
    ForeignWindow pane(x, "pane", 152, 112);
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* window;
    } modes[] = {
        {"/c", {"/c"}, "Glimmerfen Setting"},
        {"/p", {"/p", std::to_string(pane.id())}, "preview window"},
        {"/s", {"/s"}, "SAVER Screen"},
    };
    std::printf("before: %s\nafter:  %s\n%d pairs, medians (ranges)\n", before.c_str(), after.c_str(), pairs);
    for (const auto& m : modes) {
        std::vector<Sample> a, b;
        for (int i = 0; i < pairs; ++i) {
            a.push_back(run_once(x, before, m.args, m.window, env, config.file("main-called")));
            b.push_back(run_once(x, after, m.args, m.window, env, config.file("main-called")));
        }
        std::printf("%s\n", m.name);
        report("signals unheld", "ms", a, b, &Sample::held_ms);
        report("start to main", "ms", a, b, &Sample::main_ms);
        report("peak memory", "MB", a, b, &Sample::peak_mb);
        std::printf("  %-22s       before %-24d after %d\n", "libraries mapped", a.back().libraries,
                    b.back().libraries);
        std::printf("  %-22s       before %-24s after %s\n", "player's libraries",
                    a.back().player_libraries ? "yes" : "no", b.back().player_libraries ? "yes" : "no");
    }
    return 0;
}
