// The keyboard's state for the hotkey, from GetAsyncKeyState: a key is down
// while the top bit of its state is set, whichever window has the focus.
// The generic Shift, Ctrl and Alt codes count both hands' keys.
#pragma once

#include <memory>

#include "platform/input.h"

namespace strikeloom::windows {

std::unique_ptr<KeyStateReader> open_key_reader();

}  // namespace strikeloom::windows
