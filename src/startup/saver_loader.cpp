#include "saver_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/user_message.h"

namespace glimmerfen {
namespace {

bool g_failed = false;

// The module lies beside the program's own file, in the build folder as where the package
// installs both: found from the file the kernel started (/proc/self/exe), never from a path
// that the environment or a working folder could change.
std::string module_path(std::string& problem) {
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) {
        problem = std::string("プログラム自身の場所が分かりません（") + std::strerror(errno) + "）。";
        return {};
    }
    std::string path(exe, static_cast<std::size_t>(n));
    path.erase(path.rfind('/') + 1);
    return path + kSaverModuleFile;
}

// The module, loaded once; null with the reason in `problem` where it cannot be.
void* load_module(std::string& problem) {
    static void* loaded = nullptr;
    if (loaded) return loaded;
    const std::string path = module_path(problem);
    if (path.empty()) return nullptr;
    // Every symbol now: a module of another build fails here, with its reason, and not
    // later in the middle of the saver.
    loaded = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!loaded) {
        const char* why = dlerror();
        problem = std::string("再生部を読み込めません（") + (why ? why : path.c_str()) + "）。";
    }
    return loaded;
}

NewSaverForm load_entry() {
    std::string problem;
    if (void* module = load_module(problem)) {
        if (void* entry = dlsym(module, kSaverModuleEntry)) return reinterpret_cast<NewSaverForm>(entry);
        problem = "再生部「" + module_path(problem) + "」に入口 " + kSaverModuleEntry + " がありません。";
    }
    tell_user(problem + "動画と BGM を再生できないため終了します。Glimmerfen をインストールし直してください。");
    g_failed = true;
    return nullptr;
}

// Found or not, without a word: the saver's own load tells the user what is wrong.
void* quiet_entry(const char* name) {
    std::string problem;
    void* module = load_module(problem);
    return module ? dlsym(module, name) : nullptr;
}

bool g_started_early = false;

}  // namespace

NewSaverForm saver_module_entry() {
    static const NewSaverForm entry = load_entry();
    return entry;
}

bool saver_module_failed() { return g_failed; }

bool start_movie_early(const std::string& absolute_path, unsigned long window, bool direct_gl) {
    const auto start = reinterpret_cast<StartMovieEarly>(quiet_entry(kSaverModuleEarlyStart));
    if (!start) return false;
    start(absolute_path.c_str(), window, direct_gl);
    g_started_early = true;
    return true;
}

void abandon_early_movie() {
    if (!g_started_early) return;
    if (const auto abandon = reinterpret_cast<AbandonEarlyMovie>(quiet_entry(kSaverModuleEarlyAbandon))) abandon();
}

}  // namespace glimmerfen
