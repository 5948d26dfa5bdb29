// The Wayland backend: mouse buttons and keys as kernel input through
// virtual devices (every compositor reads them like any other mouse or
// keyboard), the hotkey from the keyboards' own devices (a Wayland client is
// told nothing of the keys other windows get). A Wayland client cannot read
// the global cursor: there is no cursor probe, and the failsafes say so.
#pragma once

#include <memory>
#include <string>

#include "platform/input.h"

namespace strikeloom::wayland {

// Nothing (and the reason) when /dev/uinput cannot be written, or, with
// `need_hotkey`, when no keyboard can be read. Without a keyboard it can
// read it still clicks and types everywhere; only the hotkey is not seen
// (the window's Start and `strikeloom --toggle` still work).
std::shared_ptr<Input> create(std::string& why, bool need_hotkey = false);

}  // namespace strikeloom::wayland
