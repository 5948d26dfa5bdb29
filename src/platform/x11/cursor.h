// The cursor position and the primary monitor from the X server
// (XQueryPointer, RandR), for the failsafes of one run.
#pragma once

#include <memory>

#include "platform/input.h"

namespace strikeloom::x11 {

// Opens a connection of the calling thread's own; nothing when the display
// refuses it.
std::unique_ptr<CursorProbe> open_cursor_probe();

}  // namespace strikeloom::x11
