// The largest window side the program accepts, in logical pixels: X11's
// limit for a window's size. For what the page asks and what is remembered
// of the window.
#pragma once

namespace strikeloom::app {

inline constexpr int kMaxWindowSide = 32767;

}  // namespace strikeloom::app
