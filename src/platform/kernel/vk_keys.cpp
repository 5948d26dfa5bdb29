#include "platform/kernel/vk_keys.h"

#include <X11/keysym.h>
#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>

#include "config/virtual_keys.h"

namespace strikeloom::kernel {
namespace {

constexpr VkKey kKeys[] = {
#define STRIKELOOM_KEY(code, name, keysym, key) {code, name, keysym, key},
#include "platform/kernel/vk_keys.def"
#undef STRIKELOOM_KEY
};

constexpr bool ascending() {
    for (std::size_t i = 1; i < std::size(kKeys); ++i) {
        if (kKeys[i - 1].vk >= kKeys[i].vk) return false;
    }
    return true;
}
static_assert(ascending(), "vk_keys.def must list each code once, in ascending order");

}  // namespace

std::span<const VkKey> vk_keys() { return kKeys; }

const VkKey* find_vk_key(std::uint32_t vk) noexcept {
    const std::uint32_t code = vk::key_of(vk);
    const auto* const it = std::lower_bound(std::begin(kKeys), std::end(kKeys), code,
                                            [](const VkKey& k, std::uint32_t c) { return k.vk < c; });
    return it != std::end(kKeys) && it->vk == code ? &*it : nullptr;
}

std::uint32_t keysym_of(std::uint32_t vk) noexcept {
    const VkKey* k = find_vk_key(vk);
    return k ? k->keysym : 0;
}

std::uint16_t linux_key_of(std::uint32_t vk) noexcept {
    const VkKey* k = find_vk_key(vk);
    return k ? k->linux_key : 0;
}

std::uint32_t vk_of_keysym(std::uint32_t keysym) noexcept {
    for (const VkKey& k : kKeys) {
        if (k.keysym == keysym) return k.vk;
    }
    return 0;
}

std::uint32_t vk_of_linux_key(std::uint16_t key) noexcept {
    for (const VkKey& k : kKeys) {
        if (k.linux_key == key) return k.vk;
    }
    return 0;
}

}  // namespace strikeloom::kernel
