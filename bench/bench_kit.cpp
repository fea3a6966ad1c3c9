/*
 * Starts programs for the benchmarks, accounts for the CPU time and memory they use, and prepares
 * their arguments and test clips. A Measured spawns its child on construction; stop(), which the
 * destructor also calls, ends and reaps it, and only then are the usage figures filled in. A
 * process still running, or one not started here, is read through /proc instead.
 */
#include "bench_kit.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "x_harness.h"

extern char** environ;

namespace glimmerfen::bench {

Measured::Measured(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string s(*e);
        const auto eq = s.find('=');
        if (eq != std::string::npos) vars[s.substr(0, eq)] = s.substr(eq + 1);
    }
    // Laid over the inherited variables, so a name present in both appears once, with the caller's
    // value.
    for (const auto& [k, v] : env) vars[k] = v;
    std::vector<std::string> envs;
    for (const auto& [k, v] : vars) envs.push_back(k + "=" + v);
    // Both arrays only borrow the strings' storage, so argv and envs must stay unchanged until the
    // spawn returns.
    std::vector<char*> a, e;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (auto& s : envs) e.push_back(s.data());
    e.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, a[0], &fa, nullptr, a.data(), e.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
}

Usage Measured::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status;
        rusage ru{};
        // Blocks until the child has exited, and yields the usage of this child rather than a sum
        // over all children.
        wait4(pid_, &status, 0, &ru);
        // A second stop(), such as the destructor's, then signals nothing and returns the saved
        // figures.
        pid_ = -1;
        usage_.cpu_s = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
        usage_.peak_kb = ru.ru_maxrss;
    }
    return usage_;
}

std::vector<std::string> with_movie(const std::vector<std::string>& argv, const std::string& movie) {
    std::vector<std::string> out;
    for (std::string a : argv) {
        for (auto at = a.find("{movie}"); at != std::string::npos; at = a.find("{movie}")) a.replace(at, 7, movie);
        out.push_back(a);
    }
    return out;
}

std::vector<std::string> split(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool ffmpeg(const std::vector<std::string>& args) {
    using namespace std::chrono_literals;
    std::vector<std::string> argv{"ffmpeg", "-loglevel", "error", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::run(argv, {}, 300s) == 0;
}

bool make_marked_clip(const std::string& path) {
    return ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=25:d=10", "-vf",
                   "drawbox=x=860:y=440:w=200:h=200:color=0x3366cc:t=fill", "-c:v", "libx264", "-preset", "fast",
                   "-pix_fmt", "yuv420p", path});
}

double cpu_seconds_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command's name, which is in parentheses and may hold blanks.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    // Skips the parenthesis and the blank after it, so the first word read is field 3, hence the
    // counter's start.
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    double utime = 0, stime = 0;
    for (int i = 3; fields >> f; ++i) {
        if (i == 14) utime = std::stod(f);
        if (i == 15) {
            stime = std::stod(f);
            break;
        }
    }
    // Both fields count clock ticks: at 100 ticks a second, 250 user and 50 system ticks give 3.0
    // seconds.
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

}  // namespace glimmerfen::bench
