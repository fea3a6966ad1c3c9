#include "quiet_alsa.h"

#include <dlfcn.h>

namespace glimmerfen {
namespace {

void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// The library stays loaded for the life of the process on purpose: the players share it,
// and the handler must outlive every use of it.
void quiet_alsa() {
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa) return true;  // no ALSA: nothing to quiet
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(ignore_alsa_message);
        return true;
    }();
    (void)done;
}

}  // namespace glimmerfen
