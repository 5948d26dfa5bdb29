// The SendInput records of one click: a mouse button's down and up, or the
// key entries' presses and releases by scan code.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/input.h"
#include "platform/windows/key_entries.h"

namespace strikeloom::windows {

// No movement and no absolute flag: the click lands where the cursor is.
INPUT mouse_record(MouseButton button, bool down) noexcept;

// KEYEVENTF_SCANCODE with the extended flag where the entry has it, and
// KEYEVENTF_KEYUP for a release.
std::vector<INPUT> key_records(const std::vector<KeyEntry>& entries, bool up);

}  // namespace strikeloom::windows
