// The keys of one keyboard click as the keyboard's scan codes, each with
// the flag of the extended keys (those a keyboard sends behind an E0
// prefix), worked out once per run: the press list, then the release list.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/input.h"

namespace strikeloom::windows {

struct KeyEntry {
    std::uint16_t scan = 0;
    bool extended = false;

    bool operator==(const KeyEntry&) const = default;
};

struct KeyEntries {
    std::vector<KeyEntry> press;
    std::vector<KeyEntry> release;
    KeySet held;  // the virtual-key codes a press holds down
};

// Whether the key with this virtual-key code is sent as an extended key:
// the six keys above the arrows, the arrows, Print Screen, the keypad's
// divide, Num Lock, the right Ctrl and the right Alt.
bool is_extended(std::uint32_t vk) noexcept;

// The entries of a key run on this keyboard layout (MapVirtualKeyW); a key
// without a scan code gets 0 and is sent as such.
KeyEntries key_entries(std::uint32_t vk, bool upper);

}  // namespace strikeloom::windows
