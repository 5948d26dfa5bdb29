// The uinput backend: mouse buttons and keys as kernel input through
// virtual devices, with no display. It knows no cursor position (the
// failsafes skip) and no key state (the hotkey is never down). It is used
// only when asked for by name.
#pragma once

#include <memory>
#include <string>

#include "platform/input.h"

namespace strikeloom::uinput {

// Nothing (and the reason) when /dev/uinput cannot be opened for writing.
std::shared_ptr<Input> create(std::string& why);

}  // namespace strikeloom::uinput
