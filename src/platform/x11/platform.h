// The x11 backend: input through the X server (XTest), key states
// (XQueryKeymap), the cursor and the primary monitor (XQueryPointer, RandR);
// keys as kernel input through uinput when /dev/uinput can be written.
// Every thread that talks to the server has a connection of its own.
#pragma once

#include <memory>
#include <string>

#include "platform/input.h"

namespace strikeloom::x11 {

// Nothing (and the reason) when no display can be opened or it lacks XTest.
// `through_xwayland`: the display is XWayland on a Wayland desktop, whose
// other windows XTest does not reach and whose pointer and keys it sees only
// over its own windows.
std::shared_ptr<Input> create(std::string& why, bool through_xwayland = false);

}  // namespace strikeloom::x11
