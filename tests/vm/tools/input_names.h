// Names of the evdev key and button codes the VM tools accept and print.
#pragma once

#include <optional>
#include <string_view>

namespace vmtools {

// "KEY_A", "a", "F6", "BTN_LEFT", "left" (the button; the arrow key is
// "KEY_LEFT"), "right", "middle", "side", "extra", or a decimal code.
std::optional<int> key_code(std::string_view name);

// "KEY_A" for a known code, the decimal number otherwise.
std::string_view key_name(int code, char (&buffer)[16]);

}  // namespace vmtools
