// Which keys one keyboard click presses and releases, as virtual-key codes:
// the press list in order, then the release list in order. The backends
// translate the codes once per run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "config/virtual_keys.h"

namespace strikeloom::common {

struct KeyStrokes {
    std::array<std::uint32_t, 2> press{};
    std::array<std::uint32_t, 2> release{};
    std::size_t count = 0;

    std::span<const std::uint32_t> press_list() const { return {press.data(), count}; }
    std::span<const std::uint32_t> release_list() const { return {release.data(), count}; }
};

// Shift goes around the letters A to Z when `upper` is set: Shift down, the
// key down; the key up, Shift up.
constexpr KeyStrokes key_strokes(std::uint32_t vk, bool upper) {
    const std::uint32_t key = vk::key_of(vk);
    KeyStrokes s;
    if (upper && vk::is_letter(key)) {
        s.press = {vk::kShift, key};
        s.release = {key, vk::kShift};
        s.count = 2;
    } else {
        s.press = {key, 0};
        s.release = {key, 0};
        s.count = 1;
    }
    return s;
}

}  // namespace strikeloom::common
