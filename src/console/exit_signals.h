// The console's way out on SIGINT, SIGTERM and SIGHUP: what a run holds down
// is released first, then the process ends by the same signal, so that its
// parent sees what ended it. (SIGKILL cannot be caught: a console killed
// that way leaves held input as it was.)
#pragma once

#include <functional>

namespace strikeloom {

// Blocks the three signals in the calling thread and so in every thread it
// starts afterwards: only the watching thread takes them. Call it before
// any other thread starts.
void hold_exit_signals();

// Starts the thread that waits for one of them, calls `release` and ends the
// process by that signal. False when the thread cannot start.
bool end_on_exit_signals(std::function<void()> release);

}  // namespace strikeloom
