#pragma once
// The end of a process whose threads may be stuck in the kernel: a reader on a file system
// that hangs, a sound device that never takes its samples. Such a thread can be neither
// stopped nor joined; the process ends around it.
#include <chrono>

namespace glimmerfen {

// From now on the process ends with status 0 within `bound`, however its teardown is held
// up. Call it once what the user sees has been given back: what is left is cleaning up,
// which the kernel does too. Later calls keep the first bound.
void end_process_within(std::chrono::milliseconds bound);

// A thread that did not finish its work in time has been left running. From then on the
// process must end through end_process_now: the ordinary exit would run the libraries'
// own teardown under it.
void note_thread_left_behind();
bool threads_left_behind();

// Ends the process at once with `status`, running no destructors and no exit handlers.
[[noreturn]] void end_process_now(int status);

}  // namespace glimmerfen
