// Loaded before libc (LD_PRELOAD) into the program under test, it makes one file slow to
// open, as on a network folder or a disk spinning up: GLIMMERFEN_SLOW_OPEN_PATH names the
// file, exactly as it is opened, and GLIMMERFEN_SLOW_OPEN_MS how long it takes. Only opens
// on threads other than the main one wait, so the program's own look at the file's first
// bytes goes as usual and the video player's reader is held up. The first such open starts
// the clock; every open of the file from then on waits until the time is up. With
// GLIMMERFEN_SLOW_OPEN_THREAD set, only opens on threads of that name wait (the player
// measures a movie on "movie-streams"): that reader is slow, mpv's own is not.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Ticks of Clock since its epoch at which the file is there; 0 until the first wait begins.
std::atomic<Clock::rep> ready_at{0};

bool on_thread_named(const char* name) {
    char own[16] = {};
    return pthread_getname_np(pthread_self(), own, sizeof own) == 0 && std::strcmp(own, name) == 0;
}

void wait_if_slow(const char* path) {
    const char* slow_path = std::getenv("GLIMMERFEN_SLOW_OPEN_PATH");
    const char* slow_ms = std::getenv("GLIMMERFEN_SLOW_OPEN_MS");
    if (!path || !slow_path || !slow_ms || std::strcmp(path, slow_path) != 0 || gettid() == getpid()) return;
    const char* thread = std::getenv("GLIMMERFEN_SLOW_OPEN_THREAD");
    if (thread && !on_thread_named(thread)) return;
    const int saved_errno = errno;
    Clock::rep none = 0;
    const Clock::rep due = (Clock::now() + std::chrono::milliseconds(std::atol(slow_ms))).time_since_epoch().count();
    ready_at.compare_exchange_strong(none, due);
    std::this_thread::sleep_until(Clock::time_point(Clock::duration(ready_at.load())));
    errno = saved_errno;
}

using OpenFn = int (*)(const char*, int, ...);

OpenFn next(const char* name) { return reinterpret_cast<OpenFn>(dlsym(RTLD_NEXT, name)); }

int open_slowly(OpenFn real, const char* path, int flags, va_list args) {
    // The mode argument is there only when the flags create a file.
    const bool creates = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
    const mode_t mode = creates ? static_cast<mode_t>(va_arg(args, int)) : 0;
    wait_if_slow(path);
    return real(path, flags, mode);
}

}  // namespace

// The video player's reader opens files through open64; open, the same call on a 64-bit
// system, is there for any other reader.
extern "C" {

int open64(const char* path, int flags, ...) {
    static const OpenFn real = next("open64");
    va_list args;
    va_start(args, flags);
    const int fd = open_slowly(real, path, flags, args);
    va_end(args);
    return fd;
}

int open(const char* path, int flags, ...) __attribute__((alias("open64")));

}  // extern "C"
