// The Windows virtual-key codes that the configuration holds for its keys,
// and the ones this program treats specially. Only the low 16 bits of a
// stored code name the key; the rest is ignored everywhere.
#pragma once

#include <cstdint>

namespace strikeloom::vk {

// Shift, Ctrl and Alt for either hand: the codes the hotkey's modifiers
// are read with.
inline constexpr std::uint32_t kShift = 0x10;
inline constexpr std::uint32_t kControl = 0x11;
inline constexpr std::uint32_t kAlt = 0x12;

// The mouse buttons a hotkey may be: Windows' codes for the left, right
// and middle button and the two side buttons (X1 "back", X2 "forward").
inline constexpr std::uint32_t kLeftButton = 0x01;
inline constexpr std::uint32_t kRightButton = 0x02;
inline constexpr std::uint32_t kMiddleButton = 0x04;
inline constexpr std::uint32_t kX1Button = 0x05;
inline constexpr std::uint32_t kX2Button = 0x06;

// The letters A to Z: a run types them with Shift when asked for upper case.
inline constexpr std::uint32_t kFirstLetter = 0x41;
inline constexpr std::uint32_t kLastLetter = 0x5A;

// The logo keys, which the hotkey never reads.
inline constexpr std::uint32_t kLeftWindows = 0x5B;
inline constexpr std::uint32_t kRightWindows = 0x5C;

// One hand's modifier keys.
inline constexpr std::uint32_t kLeftShift = 0xA0;
inline constexpr std::uint32_t kRightShift = 0xA1;
inline constexpr std::uint32_t kLeftControl = 0xA2;
inline constexpr std::uint32_t kRightControl = 0xA3;
inline constexpr std::uint32_t kLeftAlt = 0xA4;
inline constexpr std::uint32_t kRightAlt = 0xA5;

// The key a stored code names.
constexpr std::uint32_t key_of(std::uint32_t code) noexcept { return code & 0xFFFF; }

constexpr bool is_mouse_button(std::uint32_t code) noexcept {
    const std::uint32_t key = key_of(code);
    return key == kLeftButton || key == kRightButton || (key >= kMiddleButton && key <= kX2Button);
}

constexpr bool is_letter(std::uint32_t code) noexcept {
    const std::uint32_t key = key_of(code);
    return key >= kFirstLetter && key <= kLastLetter;
}

}  // namespace strikeloom::vk
