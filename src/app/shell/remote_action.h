// The command line's way to a running program: an action (toggle, start,
// stop) sent over the session bus to the Strikeloom of this session. Needs
// neither a display nor GTK.
#pragma once

#include <cstdio>

namespace strikeloom::app {

// The actions a running program offers on the bus; each is the engine
// command of the same name.
inline constexpr const char* kInstanceActions[] = {"toggle", "start", "stop"};

// Sends `action` and returns the exit status: 0 once it is on its way to
// the running program, 1 (with the reason on `err`) when no Strikeloom runs
// in this session or no session bus can be reached.
int send_to_running_instance(const char* action, std::FILE* err);

}  // namespace strikeloom::app
