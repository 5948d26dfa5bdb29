// The cursor and the monitors through user32: the cursor's position on the
// virtual screen (whose origin is the primary monitor's top-left corner),
// the primary monitor's size, and every monitor's rectangle.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/input.h"

namespace strikeloom::windows {

// GetCursorPos with the primary monitor's size (SM_CXSCREEN, SM_CYSCREEN),
// read afresh at every sample; nothing while the position cannot be read
// (a secure desktop is shown).
std::unique_ptr<CursorProbe> open_cursor_probe();

std::optional<std::vector<ScreenRect>> monitors();

}  // namespace strikeloom::windows
