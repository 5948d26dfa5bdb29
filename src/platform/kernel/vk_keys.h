// Windows virtual-key codes to the keys of a Linux desktop: the X keysym
// (US layout) and the Linux input event code. The table itself is
// vk_keys.def.
#pragma once

#include <cstdint>
#include <span>

namespace strikeloom::kernel {

struct VkKey {
    std::uint32_t vk;
    const char* name;
    std::uint32_t keysym;     // X keysym
    std::uint16_t linux_key;  // KEY_* of <linux/input-event-codes.h>
};

// Every key, in ascending order of the code.
std::span<const VkKey> vk_keys();

// The entry of a code, or nothing.
const VkKey* find_vk_key(std::uint32_t vk) noexcept;

// 0 when the code has no key.
std::uint32_t keysym_of(std::uint32_t vk) noexcept;
std::uint16_t linux_key_of(std::uint32_t vk) noexcept;

// The first code whose key has this keysym / event code (the generic
// modifier before its left key), or 0.
std::uint32_t vk_of_keysym(std::uint32_t keysym) noexcept;
std::uint32_t vk_of_linux_key(std::uint16_t key) noexcept;

}  // namespace strikeloom::kernel
