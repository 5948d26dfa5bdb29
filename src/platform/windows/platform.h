// The Windows backend: SendInput for clicks, the Interception driver for
// keys where it is installed (SendInput by scan code otherwise), the cursor
// and the monitors from user32, the hotkey from GetAsyncKeyState.
#pragma once

#include <memory>

#include "platform/input.h"

namespace strikeloom::windows {

std::shared_ptr<Input> create();

}  // namespace strikeloom::windows
