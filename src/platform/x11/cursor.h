// The cursor position and the primary monitor from the X server
// (XQueryPointer, RandR), for the failsafes of one run.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>

#include "platform/input.h"
#include "platform/x11/connection.h"

namespace strikeloom::x11 {

struct MonitorRect {
    std::int64_t x = 0, y = 0, width = 0, height = 0;
};

// Whether the server lists monitors (RandR 1.5); `event_base` is RandR's.
bool has_monitor_list(Display* display, int& event_base);

// The primary monitor's rectangle on the root window; the whole screen
// when RandR (`randr`: has_monitor_list) names no primary monitor.
MonitorRect primary_monitor(Display* display, Window root, bool randr);

// Opens a connection of the calling thread's own; nothing when the display
// refuses it.
std::unique_ptr<CursorProbe> open_cursor_probe();
// The same on a connection opened ahead; nothing when it is empty.
std::unique_ptr<CursorProbe> open_cursor_probe(Connection connection);

}  // namespace strikeloom::x11
