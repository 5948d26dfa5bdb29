// Runs a main loop for a while at most: for a wait at the way out that must
// not hold the process when the other side never answers.
#pragma once

#include <glib.h>

namespace strikeloom::app {

// Runs `loop` until it is quit or `timeout_ms` has passed; true when it was
// quit first.
bool run_loop_for(GMainLoop* loop, guint timeout_ms);

}  // namespace strikeloom::app
