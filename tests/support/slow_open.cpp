// Loaded before libc (LD_PRELOAD) into the program under test, it makes one file slow to
// open, as on a network folder or a disk spinning up, or swaps it for another once it has
// been opened. GLIMMERFEN_SLOW_OPEN_PATH names the file, exactly as it is opened.
//
// GLIMMERFEN_SLOW_OPEN_MS: how long an open takes. Only opens on threads other than the
// main one wait, unless GLIMMERFEN_SLOW_OPEN_ALL_THREADS is 1 (a share that hangs holds up
// whoever touches it). The first such open starts the clock; every open of the file from
// then on waits until the time is up.
//
// GLIMMERFEN_SLOW_OPEN_UNTIL: a path; opens of the file wait, as above, until something
// exists there, which the test makes when it has seen what it wanted to see meanwhile (a
// bound in milliseconds alone may run out first on a busy machine).
//
// GLIMMERFEN_SLOW_OPEN_THREAD: only threads of that name wait (the player measures a movie
// on "movie-streams"): that reader is slow, mpv's own is not. Such a thread may be handed
// a descriptor of the file rather than open it, so its reads of the file wait too.
//
// GLIMMERFEN_SLOW_OPEN_SWAP_IN: a file renamed over the named one as soon as its first
// open has returned, as another program might swap it between two opens of the player.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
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
std::atomic<bool> swapped{false};

bool is_the_file(const char* path) {
    const char* slow_path = std::getenv("GLIMMERFEN_SLOW_OPEN_PATH");
    return path && slow_path && std::strcmp(path, slow_path) == 0;
}

bool on_thread_named(const char* name) {
    char own[16] = {};
    return pthread_getname_np(pthread_self(), own, sizeof own) == 0 && std::strcmp(own, name) == 0;
}

void wait_if_slow(const char* path) {
    const char* slow_ms = std::getenv("GLIMMERFEN_SLOW_OPEN_MS");
    const char* until = std::getenv("GLIMMERFEN_SLOW_OPEN_UNTIL");
    const char* all = std::getenv("GLIMMERFEN_SLOW_OPEN_ALL_THREADS");
    const bool every_thread = all && std::strcmp(all, "1") == 0;
    if (!is_the_file(path) || !(slow_ms || until) || (!every_thread && gettid() == getpid())) return;
    const char* thread = std::getenv("GLIMMERFEN_SLOW_OPEN_THREAD");
    if (thread && !on_thread_named(thread)) return;
    const int saved_errno = errno;
    if (until) {
        while (access(until, F_OK) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        errno = saved_errno;
        return;
    }
    Clock::rep none = 0;
    const Clock::rep due = (Clock::now() + std::chrono::milliseconds(std::atol(slow_ms))).time_since_epoch().count();
    ready_at.compare_exchange_strong(none, due);
    std::this_thread::sleep_until(Clock::time_point(Clock::duration(ready_at.load())));
    errno = saved_errno;
}

void swap_after_first_open(const char* path) {
    const char* swap_in = std::getenv("GLIMMERFEN_SLOW_OPEN_SWAP_IN");
    if (!is_the_file(path) || !swap_in || swapped.exchange(true)) return;
    const int saved_errno = errno;
    std::rename(swap_in, path);
    errno = saved_errno;
}

// A read waits only on the named thread, and only while it reads the named file.
void wait_if_slow_read(int fd) {
    const char* thread = std::getenv("GLIMMERFEN_SLOW_OPEN_THREAD");
    if (!thread || !on_thread_named(thread)) return;
    const int saved_errno = errno;
    char link[32];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    errno = saved_errno;
    if (n <= 0) return;
    target[n] = '\0';
    wait_if_slow(target);
}

template <typename Fn>
Fn next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

using OpenFn = int (*)(const char*, int, ...);
using FopenFn = FILE* (*)(const char*, const char*);
using ReadFn = ssize_t (*)(int, void*, size_t);
using PreadFn = ssize_t (*)(int, void*, size_t, off_t);

int open_slowly(OpenFn real, const char* path, int flags, va_list args) {
    // The mode argument is there only when the flags create a file.
    const bool creates = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
    const mode_t mode = creates ? static_cast<mode_t>(va_arg(args, int)) : 0;
    wait_if_slow(path);
    const int fd = real(path, flags, mode);
    swap_after_first_open(path);
    return fd;
}

}  // namespace

// The video player's reader opens files through open64; open, the same call on a 64-bit
// system, is there for any other reader. The C library's own fopen opens its files without
// either (C++ streams and SDL read through it): it is caught by name too. read and pread
// (pread64's other name on a 64-bit system) for a reader handed a descriptor.
extern "C" {

int open64(const char* path, int flags, ...) {
    static const OpenFn real = next<OpenFn>("open64");
    va_list args;
    va_start(args, flags);
    const int fd = open_slowly(real, path, flags, args);
    va_end(args);
    return fd;
}

int open(const char* path, int flags, ...) __attribute__((alias("open64")));

FILE* fopen64(const char* path, const char* mode) {
    static const FopenFn real = next<FopenFn>("fopen64");
    wait_if_slow(path);
    FILE* f = real(path, mode);
    swap_after_first_open(path);
    return f;
}

FILE* fopen(const char* path, const char* mode) __attribute__((alias("fopen64")));

ssize_t read(int fd, void* buffer, size_t size) {
    static const ReadFn real = next<ReadFn>("read");
    wait_if_slow_read(fd);
    return real(fd, buffer, size);
}

ssize_t pread64(int fd, void* buffer, size_t size, off_t offset) {
    static const PreadFn real = next<PreadFn>("pread64");
    wait_if_slow_read(fd);
    return real(fd, buffer, size, offset);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) __attribute__((alias("pread64")));

}  // extern "C"
