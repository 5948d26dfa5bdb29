// Virtual-key codes and mouse buttons to Linux input event codes, and the
// event batches of one press or release.
#pragma once

#include <linux/input.h>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/input.h"

namespace strikeloom::kernel {

// The Linux KEY_* code of a virtual-key code; 0 when it has no key.
std::uint16_t key_code(std::uint32_t vk) noexcept;

// The Linux BTN_* code of a mouse button.
std::uint16_t button_code(MouseButton button) noexcept;

// One key event per code, each followed by a report, so consumers see the
// keys one after another in the order given. Codes of 0 are left out.
std::vector<input_event> key_batch(std::span<const std::uint16_t> codes, bool down);

}  // namespace strikeloom::kernel
