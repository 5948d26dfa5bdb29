// The monitors of the X screen (RandR), for the points of a run and the
// point picker.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "platform/input.h"

namespace strikeloom::x11 {

// Every active monitor, measured from the primary monitor's top-left
// corner; the whole screen as one when RandR lists no monitors.
std::vector<ScreenRect> monitors(Display* display, Window root);

// The primary monitor's top-left corner on the root window.
ScreenPoint primary_corner(Display* display, Window root);

}  // namespace strikeloom::x11
