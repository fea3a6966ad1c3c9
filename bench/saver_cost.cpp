// What the saver costs, measured side by side with the mpv command line on one private Xvfb
// (1920 x 1080), the runs interleaved (A B A B ...) so that the machine's load falls on both:
//   1. each PlaySize (0 half, 1 natural, 2 double, 3 full screen) of a 1080p H.264 clip
//      against mpv full screen at the matching zoom, with the player's output list and
//      options, and with the x11 output alone: whole-process CPU and peak memory, and the X
//      server's CPU while each runs;
//   2. background music, none against a WAV and a MIDI file: peak memory and CPU;
//   3. the memory the saver holds beyond mpv's, by mapping (libraries, heap, anonymous);
//   4. screens of 1280 x 720, 1920 x 1080 and 3840 x 2160, each on an Xvfb of its own with a
//      clip of its size, full screen against mpv with the x11 output: peak memory and CPU,
//      and what the saver holds beyond mpv by mapping, as the medians of the pairs.
//
//   glimmerfen_saver_cost_bench [--seconds N] [--pairs N] [--clips DIR] [--cpus LIST]
//                               [--only sizes|music|memory|screens] [--program PATH]
// --program measures another build of the saver (an earlier one, for a before and after).
// --cpus pins both programs to the same cores (taskset's list, "2,3"), away from the
// machine's other work.
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio_kit.h"
#include "bench_kit.h"
#include "player/mpv_options.h"
#include "x_harness.h"

using namespace glimmerfen;
using namespace glimmerfen::bench;
using namespace glimmerfen::test;

namespace {

std::string saver_program = program_path();

struct Run {
    Usage usage;
    double server_cpu_s = 0;
};

struct Spread {
    double median = 0, lo = 0, hi = 0;
};

Spread spread(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

std::string text(const Spread& s, const char* format = "%.2f") {
    char a[32], b[32], c[32];
    std::snprintf(a, sizeof a, format, s.median);
    std::snprintf(b, sizeof b, format, s.lo);
    std::snprintf(c, sizeof c, format, s.hi);
    return std::string(a) + " (" + b + "–" + c + ")";
}

// Resident kB by mapping: a file's name, or [heap], [stack], anonymous.
using Mapping = std::map<std::string, long>;

class Bench {
public:
    Bench(int seconds, int width = 1920, int height = 1080, std::string cpus = {})
        : seconds_(seconds), cpus_(std::move(cpus)), x_(width, height) {}

    std::map<std::string, std::string> env(const std::map<std::string, std::string>& settings) {
        auto env = x_.env();
        env.erase("WAYLAND_DISPLAY");
        env.erase("XAUTHORITY");
        env["XDG_CONFIG_HOME"] = config_.path();
        std::map<std::string, std::string> keys{{"Dateflg", "0"}, {"Timeflg", "0"}, {"Strflg", "0"},
                                                {"BgmName", ""},  {"MovVol", "0"},  {"Muteflg", "0"}};
        for (const auto& [k, v] : settings) keys[k] = v;
        write_settings(config_.path(), keys);
        return env;
    }

    // `mapping`, when given, is what the process holds at the end of the run.
    Run run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            Mapping* mapping = nullptr) {
        const double server_before = cpu_seconds_of(x_.server_pid());
        Measured p(pinned(argv), env);
        std::this_thread::sleep_for(std::chrono::seconds(seconds_));
        if (mapping) *mapping = resident_by_mapping(p.pid());
        Run r;
        r.usage = p.stop();
        r.server_cpu_s = cpu_seconds_of(x_.server_pid()) - server_before;
        // The screen goes back to black before the next run starts.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return r;
    }

    static Mapping resident_by_mapping(pid_t pid) {
        Mapping out;
        std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
        std::string line, name;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string first;
            words >> first;
            if (first == "Rss:") {
                long kb = 0;
                words >> kb;
                out[name] += kb;
            } else if (first.find('-') != std::string::npos && first.find(':') == std::string::npos) {
                // "start-end perms offset dev inode [path]"
                std::string perms, offset, dev, inode, path;
                words >> perms >> offset >> dev >> inode;
                std::getline(words, path);
                path.erase(0, path.find_first_not_of(' '));
                if (path.empty()) path = "anonymous";
                if (path.rfind("[stack", 0) == 0) path = "[stack]";
                const auto slash = path.rfind('/');
                name = slash == std::string::npos ? path : path.substr(slash + 1);
            }
        }
        return out;
    }

    std::map<std::string, long> resident_after(const std::vector<std::string>& argv,
                                               const std::map<std::string, std::string>& env) {
        Measured p(pinned(argv), env);
        std::this_thread::sleep_for(std::chrono::seconds(seconds_));
        auto out = resident_by_mapping(p.pid());
        p.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return out;
    }

private:
    // taskset's process is the program itself once it has set the cores.
    std::vector<std::string> pinned(const std::vector<std::string>& argv) const {
        if (cpus_.empty()) return argv;
        std::vector<std::string> out{"taskset", "-c", cpus_};
        out.insert(out.end(), argv.begin(), argv.end());
        return out;
    }

    int seconds_;
    std::string cpus_;
    Xvfb x_;
    TempDir config_;
};

// mpv with the player's options, less those that only serve the player's own placement:
// mpv here keeps the picture's proportions and zooms it as the play size does.
std::vector<std::string> mpv_at_zoom(const std::string& movie, int zoom, const std::string& vo = "") {
    std::vector<std::string> argv{"mpv", "--fs"};
    if (!vo.empty()) argv.push_back("--vo=" + vo);
    for (const MpvOption& o : kMpvOptions) {
        const std::string name = o.name;
        if (name == "keepaspect" || name == "video-unscaled" || name.rfind("video-align-", 0) == 0) continue;
        if (name == "vo" && !vo.empty()) continue;
        argv.push_back("--" + name + "=" + o.value);
    }
    argv.push_back("--video-zoom=" + std::to_string(zoom));
    argv.push_back(movie);
    return argv;
}

void play_sizes(Bench& b, const std::string& clip, int pairs) {
    std::printf("### PlaySize against mpv at the matching zoom (1080p H.264 on 1920 x 1080, %d pairs)\n\n", pairs);
    std::printf(
        "| PlaySize | mpv zoom | CPU × mpv | peak memory × mpv | X server CPU × mpv | CPU × mpv x11 | peak memory × "
        "mpv x11 | saver CPU s | saver peak MB |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    const int zooms[] = {-1, 0, 1, 0};
    for (int size = 0; size < 4; ++size) {
        std::fprintf(stderr, "PlaySize %d...\n", size);
        std::vector<double> cpu, peak, server, cpu_x11, peak_x11, saver_cpu, saver_peak;
        for (int k = 0; k < pairs; ++k) {
            const Run s = b.run({saver_program, "/s"}, b.env({{"MovName", clip}, {"PlaySize", std::to_string(size)}}));
            const Run m = b.run(mpv_at_zoom(clip, zooms[size]), b.env({}));
            const Run m11 = b.run(mpv_at_zoom(clip, zooms[size], kSoftwareVo), b.env({}));
            cpu_x11.push_back(s.usage.cpu_s / m11.usage.cpu_s);
            peak_x11.push_back(double(s.usage.peak_kb) / m11.usage.peak_kb);
            cpu.push_back(s.usage.cpu_s / m.usage.cpu_s);
            peak.push_back(double(s.usage.peak_kb) / m.usage.peak_kb);
            server.push_back(s.server_cpu_s / std::max(0.01, m.server_cpu_s));
            saver_cpu.push_back(s.usage.cpu_s);
            saver_peak.push_back(s.usage.peak_kb / 1024.0);
        }
        std::printf("| %d | %d | %s | %s | %s | %s | %s | %s | %s |\n", size, zooms[size], text(spread(cpu)).c_str(),
                    text(spread(peak)).c_str(), text(spread(server)).c_str(), text(spread(cpu_x11)).c_str(),
                    text(spread(peak_x11)).c_str(), text(spread(saver_cpu)).c_str(),
                    text(spread(saver_peak), "%.0f").c_str());
        std::fflush(stdout);
    }
}

void music(Bench& b, const std::string& clip, const std::string& folder, int pairs) {
    const QString wav = QString::fromStdString(folder + "/music.wav");
    const QString small = QString::fromStdString(folder + "/four.mid");
    const QString mid = QString::fromStdString(folder + "/fifteen.mid");
    const QString drums = QString::fromStdString(folder + "/drums.mid");
    // Four instruments (organ, brass, strings, a lead), and fifteen: about the most a General
    // MIDI file asks of the soundfont.
    if (!testing::make_tone_wav(wav, 440, 8.0) || !testing::write_midi_chords(small, 4, 3, 8.0) ||
        !testing::write_midi_chords(mid, 15, 3, 8.0) || !testing::write_midi_chords(drums, 4, 3, 8.0, true)) {
        std::fprintf(stderr, "the music files could not be made\n");
        return;
    }
    std::printf("\n### Background music against none (`/s`, full screen, %d rounds)\n\n", pairs);
    std::printf("| music | peak MB | over none MB | CPU s | over none CPU s |\n|---|---|---|---|---|\n");
    const std::vector<std::pair<std::string, std::string>> kinds{{"none", ""},
                                                                 {"WAV (8 s tone)", wav.toStdString()},
                                                                 {"MIDI (4 instruments)", small.toStdString()},
                                                                 {"MIDI (15 instruments)", mid.toStdString()},
                                                                 {"MIDI (4 instruments, drums)", drums.toStdString()}};
    std::vector<std::vector<Run>> runs(kinds.size());
    for (int k = 0; k < pairs; ++k)
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            std::fprintf(stderr, "music %s, round %d...\n", kinds[i].first.c_str(), k + 1);
            runs[i].push_back(b.run({saver_program, "/s"},
                                    b.env({{"MovName", clip}, {"PlaySize", "3"}, {"BgmName", kinds[i].second}})));
        }
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        std::vector<double> peak, over, cpu, extra;
        for (int k = 0; k < pairs; ++k) {
            peak.push_back(runs[i][k].usage.peak_kb / 1024.0);
            over.push_back((runs[i][k].usage.peak_kb - runs[0][k].usage.peak_kb) / 1024.0);
            cpu.push_back(runs[i][k].usage.cpu_s);
            extra.push_back(runs[i][k].usage.cpu_s - runs[0][k].usage.cpu_s);
        }
        std::printf("| %s | %s | %s | %s | %s |\n", kinds[i].first.c_str(), text(spread(peak), "%.0f").c_str(),
                    text(spread(over), "%.1f").c_str(), text(spread(cpu)).c_str(), text(spread(extra)).c_str());
    }
    std::fflush(stdout);
}

void memory(Bench& b, const std::string& clip) {
    std::fprintf(stderr, "memory by mapping...\n");
    const auto saver = b.resident_after({saver_program, "/s"}, b.env({{"MovName", clip}, {"PlaySize", "3"}}));
    // Against mpv with the output the saver ends up with on this server.
    const auto mpv = b.resident_after(mpv_at_zoom(clip, 0, kSoftwareVo), b.env({}));
    std::map<std::string, long> names;
    long saver_total = 0, mpv_total = 0;
    for (const auto& [n, kb] : saver) {
        names[n] = 0;
        saver_total += kb;
    }
    for (const auto& [n, kb] : mpv) {
        names[n] = 0;
        mpv_total += kb;
    }
    std::vector<std::pair<long, std::string>> diffs;
    for (const auto& [n, unused] : names) {
        const long s = saver.count(n) ? saver.at(n) : 0, m = mpv.count(n) ? mpv.at(n) : 0;
        diffs.emplace_back(s - m, n);
    }
    std::sort(diffs.begin(), diffs.end(),
              [](const auto& a, const auto& c) { return std::abs(a.first) > std::abs(c.first); });
    std::printf("\n### Resident memory, saver (`/s`, full screen) against mpv (`--vo=%s`), by mapping\n\n",
                kSoftwareVo);
    std::printf("total: saver %ld kB, mpv %ld kB, difference %+ld kB\n\n", saver_total, mpv_total,
                saver_total - mpv_total);
    std::printf("| mapping | saver kB | mpv kB | difference kB |\n|---|---|---|---|\n");
    for (std::size_t i = 0; i < diffs.size() && i < 20; ++i) {
        const std::string& n = diffs[i].second;
        std::printf("| %s | %ld | %ld | %+ld |\n", n.c_str(), saver.count(n) ? saver.at(n) : 0,
                    mpv.count(n) ? mpv.at(n) : 0, diffs[i].first);
    }
}

// Ten seconds of a moving test picture of the screen's size, H.264 at 25 fps.
bool make_clip(const std::string& path, int width, int height) {
    return ffmpeg({"-f", "lavfi", "-i",
                   "testsrc2=s=" + std::to_string(width) + "x" + std::to_string(height) + ":r=25:d=10", "-c:v",
                   "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", path});
}

// Each mapping's median difference over the pairs, the largest first.
std::vector<std::pair<double, std::string>> median_differences(const std::vector<Mapping>& saver,
                                                              const std::vector<Mapping>& mpv) {
    std::map<std::string, std::vector<double>> diffs;
    for (std::size_t k = 0; k < saver.size(); ++k) {
        std::map<std::string, long> d;
        for (const auto& [n, kb] : saver[k]) d[n] += kb;
        for (const auto& [n, kb] : mpv[k]) d[n] -= kb;
        for (const auto& [n, kb] : d) diffs[n].push_back(double(kb));
    }
    std::vector<std::pair<double, std::string>> out;
    for (auto& [n, v] : diffs) {
        v.resize(saver.size(), 0.0);  // a mapping missing from a pair's runs differs by nothing
        out.emplace_back(spread(v).median, n);
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& c) { return std::abs(a.first) > std::abs(c.first); });
    return out;
}

void screens(int seconds, int pairs, const std::string& folder, const std::string& cpus) {
    struct Screen {
        const char* name;
        int width, height;
    };
    const Screen kScreens[] = {{"720p", 1280, 720}, {"1080p", 1920, 1080}, {"2160p", 3840, 2160}};
    std::printf("### Full screen against `mpv --fs --vo=%s` by screen size (%d pairs%s)\n\n", kSoftwareVo, pairs,
                cpus.empty() ? "" : (", both on cores " + cpus).c_str());
    std::printf(
        "| screen and clip | saver peak MB | mpv peak MB | peak × mpv | peak − mpv MB | saver CPU s | mpv CPU s | CPU × "
        "mpv | X server CPU × mpv |\n|---|---|---|---|---|---|---|---|---|\n");
    std::map<std::string, std::vector<std::pair<double, std::string>>> beyond;
    for (const Screen& screen : kScreens) {
        const std::string clip = folder + "/clip" + screen.name + ".mp4";
        if (!std::ifstream(clip) && !make_clip(clip, screen.width, screen.height)) {
            std::fprintf(stderr, "ffmpeg failed for %s\n", screen.name);
            continue;
        }
        Bench b(seconds, screen.width, screen.height, cpus);
        std::vector<double> saver_peak, mpv_peak, peak, over, saver_cpu, mpv_cpu, cpu, server;
        std::vector<Mapping> saver_maps, mpv_maps;
        for (int k = 0; k < pairs; ++k) {
            std::fprintf(stderr, "%s, pair %d...\n", screen.name, k + 1);
            Mapping sm, mm;
            const Run s = b.run({saver_program, "/s"}, b.env({{"MovName", clip}, {"PlaySize", "3"}}), &sm);
            const Run m = b.run(mpv_at_zoom(clip, 0, kSoftwareVo), b.env({}), &mm);
            saver_maps.push_back(std::move(sm));
            mpv_maps.push_back(std::move(mm));
            saver_peak.push_back(s.usage.peak_kb / 1024.0);
            mpv_peak.push_back(m.usage.peak_kb / 1024.0);
            peak.push_back(double(s.usage.peak_kb) / m.usage.peak_kb);
            over.push_back((s.usage.peak_kb - m.usage.peak_kb) / 1024.0);
            saver_cpu.push_back(s.usage.cpu_s);
            mpv_cpu.push_back(m.usage.cpu_s);
            cpu.push_back(s.usage.cpu_s / m.usage.cpu_s);
            server.push_back(s.server_cpu_s / std::max(0.01, m.server_cpu_s));
        }
        std::printf("| %s, %d × %d | %s | %s | %s | %s | %s | %s | %s | %s |\n", screen.name, screen.width,
                    screen.height, text(spread(saver_peak), "%.1f").c_str(), text(spread(mpv_peak), "%.1f").c_str(),
                    text(spread(peak)).c_str(), text(spread(over), "%+.1f").c_str(), text(spread(saver_cpu)).c_str(),
                    text(spread(mpv_cpu)).c_str(), text(spread(cpu)).c_str(), text(spread(server)).c_str());
        std::fflush(stdout);
        beyond[screen.name] = median_differences(saver_maps, mpv_maps);
    }
    for (const auto& [name, diffs] : beyond) {
        double total = 0;
        for (const auto& [kb, n] : diffs) total += kb;
        std::printf("\nResident beyond mpv at %s at the end of the run, by mapping (medians of the pairs; total of "
                    "the medians %+.1f MB):\n\n| mapping | saver − mpv kB |\n|---|---|\n",
                    name.c_str(), total / 1024);
        for (std::size_t i = 0; i < diffs.size() && i < 15; ++i)
            std::printf("| %s | %+.0f |\n", diffs[i].second.c_str(), diffs[i].first);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 6, pairs = 5;
    std::string clips, only, cpus;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--pairs"))
            pairs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--clips"))
            clips = argv[++i];
        else if (!std::strcmp(argv[i], "--only"))
            only = argv[++i];
        else if (!std::strcmp(argv[i], "--cpus"))
            cpus = argv[++i];
        else if (!std::strcmp(argv[i], "--program"))
            saver_program = argv[++i];
    }
    TempDir dir;
    if (clips.empty()) clips = dir.path();
    std::printf("## The saver's cost (%d s a run)\n\n", seconds);
    if (only == "screens") {
        screens(seconds, pairs, clips, cpus);
        return 0;
    }
    const std::string clip = clips + "/clip1080.mp4";
    std::ifstream exists(clip);
    if (!exists && !make_marked_clip(clip)) {
        std::fprintf(stderr, "ffmpeg failed\n");
        return 1;
    }
    Bench b(seconds, 1920, 1080, cpus);
    if (only.empty() || only == "sizes") play_sizes(b, clip, pairs);
    if (only.empty() || only == "music") music(b, clip, dir.path(), pairs);
    if (only.empty() || only == "memory") memory(b, clip);
    return 0;
}
