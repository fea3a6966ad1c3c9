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

NewSaverForm load_entry() {
    std::string problem;
    const std::string path = module_path(problem);
    if (!path.empty()) {
        // Every symbol now: a module of another build fails here, with its reason, and not
        // later in the middle of the saver.
        if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            if (void* entry = dlsym(module, kSaverModuleEntry)) return reinterpret_cast<NewSaverForm>(entry);
            problem = "再生部「" + path + "」に入口 " + kSaverModuleEntry + " がありません。";
        } else {
            const char* why = dlerror();
            problem = std::string("再生部を読み込めません（") + (why ? why : path.c_str()) + "）。";
        }
    }
    tell_user(problem + "動画と BGM を再生できないため終了します。Glimmerfen をインストールし直してください。");
    g_failed = true;
    return nullptr;
}

}  // namespace

NewSaverForm saver_module_entry() {
    static const NewSaverForm entry = load_entry();
    return entry;
}

bool saver_module_failed() { return g_failed; }

}  // namespace glimmerfen
