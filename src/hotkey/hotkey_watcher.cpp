#include "hotkey/hotkey_watcher.h"

#include <utility>

#include "config/virtual_keys.h"

namespace strikeloom {

bool HotkeyWatcher::launch(std::shared_ptr<HotkeyTarget> target, std::shared_ptr<Platform> platform) {
    System& system = platform->system();
    return system.spawn_detached([target = std::move(target), platform = std::move(platform)]() mutable {
        HotkeyWatcher watcher(std::move(target), platform->input().open_key_reader());
        for (;;) {
            platform->system().sleep_for(watcher.poll());
            watcher.settle();
        }
    });
}

HotkeyWatcher::HotkeyWatcher(std::shared_ptr<HotkeyTarget> target, std::unique_ptr<KeyStateReader> keys)
    : target_(std::move(target)), keys_(std::move(keys)) {}

// The modifiers must match exactly in both directions; a modifier that does
// not match ends the reading early. The target's locks are not held
// meanwhile: the settings are a copy.
bool HotkeyWatcher::read_pressed(const HotkeySettings& hotkey) {
    if (hotkey.vk == 0 || !keys_) return false;
    keys_->read_keyboard();
    if (keys_->is_down(vk::kControl) != hotkey.ctrl) return false;
    if (keys_->is_down(vk::kShift) != hotkey.shift) return false;
    if (keys_->is_down(vk::kAlt) != hotkey.alt) return false;
    return keys_->is_down(hotkey.vk);
}

Nanos HotkeyWatcher::poll() {
    const HotkeySettings hotkey = target_->hotkey_settings();
    if (hotkey.capturing) {
        pressed_ = false;  // held at "not pressed" through the capture
        return kCapturePollInterval;
    }
    pressed_ = read_pressed(hotkey);
    target_->hotkey_seen(hotkey, pressed_, previous_);
    return kPollInterval;
}

}  // namespace strikeloom
