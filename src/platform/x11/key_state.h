// Key states from the X server, for the hotkey watcher: from raw key events
// (key_events.h) where the server has XInput 2.2, else by polling the keymap
// (XQueryKeymap).
#pragma once

#include <memory>

#include "platform/input.h"

namespace strikeloom::x11 {

class Connection;  // connection.h, with Xlib's macros

// Reads through `connection`, from then on the calling thread's own; without
// a display the reader never reports a key down.
std::unique_ptr<KeyStateReader> open_key_reader(Connection connection);

}  // namespace strikeloom::x11
