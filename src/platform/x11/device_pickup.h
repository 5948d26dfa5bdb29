// Whether the X server has taken up a new input device: it lists the device
// (XInput 2) as enabled once it has opened it and reads its events.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <string>

namespace strikeloom::x11 {

// Whether the server can tell (XInput 2, and not an Xwayland server, whose
// devices are the compositor's, not the kernel's).
bool can_see_devices(Display* display);

// Whether an enabled device of this name is listed.
bool has_enabled_device(Display* display, const std::string& name);

// Waits until has_enabled_device() or the timeout; its result.
bool wait_for_device(Display* display, const std::string& name, std::chrono::milliseconds timeout);

}  // namespace strikeloom::x11
