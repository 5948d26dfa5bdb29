#include "hotkey/hotkey_watcher.h"

#include <utility>

#include "config/virtual_keys.h"

namespace strikeloom {

bool HotkeyWatcher::launch(std::shared_ptr<HotkeyTarget> target, std::shared_ptr<Platform> platform) {
    System& system = platform->system();
    return system.spawn_detached([target = std::move(target), platform = std::move(platform)]() mutable {
        std::unique_ptr<KeyStateReader> keys = platform->input().open_key_reader();
        // The reader lives as long as this thread, which is the rest of the
        // process: the target may keep reaching it.
        if (keys) target->watching_with(*keys);
        HotkeyWatcher watcher(std::move(target), std::move(keys), platform->input());
        for (;;) {
            const Nanos interval = watcher.poll();
            watcher.wait(platform->system(), interval);
            watcher.settle();
        }
    });
}

namespace {

struct Modifier {
    std::uint32_t either;  // the code that counts both hands
    std::uint32_t left;
    std::uint32_t right;
    bool HotkeySettings::*wanted;
};

// In the order they are read.
constexpr Modifier kModifiers[] = {
    {vk::kControl, vk::kLeftControl, vk::kRightControl, &HotkeySettings::ctrl},
    {vk::kShift, vk::kLeftShift, vk::kRightShift, &HotkeySettings::shift},
    {vk::kAlt, vk::kLeftAlt, vk::kRightAlt, &HotkeySettings::alt},
};

}  // namespace

HotkeyWatcher::HotkeyWatcher(std::shared_ptr<HotkeyTarget> target, std::unique_ptr<KeyStateReader> keys, Input& input)
    : target_(std::move(target)), keys_(std::move(keys)), input_(input) {}

// The modifiers must match exactly for the combination to go down: the
// wanted ones held and no other. Once it is down it stays down while its key
// and the wanted modifiers are held, whatever other modifier comes and goes
// meanwhile. A modifier that this program's own run holds (the Shift around
// an upper-case letter) is left out as well. Either alone falls short: a
// reader that follows events can show the run's Shift a moment after the run
// has let it go, and taking it for the user's would read the held hotkey as
// let go and pressed again. The target's locks are not held meanwhile: the
// settings are a copy.
bool HotkeyWatcher::read_pressed(const HotkeySettings& hotkey) {
    if (hotkey.vk == 0 || !keys_) return false;
    // Asked after the reading, so a press the reading shows is known here.
    const KeySet own = input_.held_keys();
    for (const Modifier& m : kModifiers) {
        if (own.contains(m.either) || own.contains(m.left) || own.contains(m.right)) continue;
        const bool down = keys_->is_down(m.either);
        if (hotkey.*m.wanted ? !down : down && !pressed_) return false;
    }
    return keys_->is_down(hotkey.vk);
}

Nanos HotkeyWatcher::poll() {
    const HotkeySettings hotkey = target_->hotkey_settings();
    // Every poll takes a reading, even one that watches nothing, so a reader
    // that follows events moves on by one event per poll.
    if (keys_) keys_->read_keyboard();
    if (hotkey.capturing) {
        pressed_ = false;  // held at "not pressed" through the capture
        return kCapturePollInterval;
    }
    pressed_ = read_pressed(hotkey);
    target_->hotkey_seen(hotkey, pressed_, previous_);
    return kPollInterval;
}

void HotkeyWatcher::wait(System& system, Nanos interval) {
    if (keys_ && keys_->wait_for_keys(kNoLimit)) return;
    system.sleep_for(interval);
}

}  // namespace strikeloom
