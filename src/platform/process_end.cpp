#include "process_end.h"

#include <unistd.h>

#include <atomic>
#include <thread>

namespace glimmerfen {
namespace {

std::atomic<bool> g_bound_started{false};
std::atomic<bool> g_left_behind{false};

}  // namespace

void end_process_within(std::chrono::milliseconds bound) {
    if (g_bound_started.exchange(true)) return;
    // Detached: it never holds the process up, and dies with it when the teardown is quicker.
    std::thread([bound] {
        std::this_thread::sleep_for(bound);
        end_process_now(0);
    }).detach();
}

void note_thread_left_behind() { g_left_behind = true; }

bool threads_left_behind() { return g_left_behind; }

void end_process_now(int status) {
    // Buffered standard output is not flushed: into a pipe nobody reads, that would block.
    // The program's messages go to standard error, which is not buffered.
    ::_exit(status);
}

}  // namespace glimmerfen
