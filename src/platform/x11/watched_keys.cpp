#include "platform/x11/watched_keys.h"

#include "config/virtual_keys.h"

namespace strikeloom::x11 {

const std::vector<KeyCode>& WatchedKeys::codes_for(std::uint32_t vk) {
    for (const auto& [code, keys] : cache_) {
        if (code == vk) return keys;
    }
    const std::uint32_t code = vk::key_of(vk);
    const bool never_read = code == vk::kLeftWindows || code == vk::kRightWindows;
    cache_.emplace_back(vk, never_read ? std::vector<KeyCode>{} : map_.watched(vk));
    return cache_.back().second;
}

// The server tells the map when the layout changes; the keycodes of the
// watched keys are worked out again then.
bool WatchedKeys::note(XEvent& event) {
    if (!map_.note(event)) return false;
    cache_.clear();
    return true;
}

}  // namespace strikeloom::x11
