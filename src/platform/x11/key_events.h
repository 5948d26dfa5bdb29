// Key states kept from XInput 2 raw key events (and the middle and side
// buttons' raw events, for a mouse button as the hotkey), which the server sends for
// every keyboard to a client that selects them on the root window, without a
// grab: every application keeps its keys. The reader wakes only when a key
// event (or a wake) arrives, and takes the events one per reading, so a tap
// shorter than any poll is still seen down and then up.
#pragma once

#include <memory>

#include "platform/input.h"
#include "platform/x11/connection.h"

namespace strikeloom::x11 {

// A reader on `connection` when the server has XInput 2.2; nothing, and the
// connection left to the caller, when it has not.
std::unique_ptr<KeyStateReader> open_key_event_reader(Connection& connection);

}  // namespace strikeloom::x11
