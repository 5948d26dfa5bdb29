// The cursor position and the primary monitor from the X server
// (XQueryPointer, RandR), for the failsafes of one run.
#pragma once

#include <memory>

#include "platform/input.h"
#include "platform/x11/connection.h"

namespace strikeloom::x11 {

// Opens a connection of the calling thread's own; nothing when the display
// refuses it.
std::unique_ptr<CursorProbe> open_cursor_probe();
// The same on a connection opened ahead; nothing when it is empty.
std::unique_ptr<CursorProbe> open_cursor_probe(Connection connection);

}  // namespace strikeloom::x11
