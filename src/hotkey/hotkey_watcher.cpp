#include "hotkey/hotkey_watcher.h"

#include <utility>

#include "config/virtual_keys.h"
#include "hotkey/hotkey_decision.h"

namespace strikeloom {

bool HotkeyWatcher::launch(std::shared_ptr<Engine> engine) {
    Platform& platform = engine->platform();
    return platform.system().spawn_detached([engine = std::move(engine), &platform]() mutable {
        std::unique_ptr<KeyStateReader> keys = platform.input().open_key_reader();
        // The reader lives as long as this thread, which is the rest of the
        // process (the engine, which holds the platform, is held here too):
        // the engine may keep reaching it.
        if (KeyStateReader* reader = keys.get()) engine->on_change([reader] { reader->wake(); });
        HotkeyWatcher watcher(std::move(engine), std::move(keys), platform.input());
        for (;;) {
            const Nanos interval = watcher.poll();
            watcher.wait(platform.system(), interval);
            watcher.settle();
        }
    });
}

namespace {

struct Modifier {
    std::uint32_t either;  // the code that counts both hands
    std::uint32_t left;
    std::uint32_t right;
    bool Engine::Controls::*wanted;
};

// In the order they are read.
constexpr Modifier kModifiers[] = {
    {vk::kControl, vk::kLeftControl, vk::kRightControl, &Engine::Controls::hotkey_ctrl},
    {vk::kShift, vk::kLeftShift, vk::kRightShift, &Engine::Controls::hotkey_shift},
    {vk::kAlt, vk::kLeftAlt, vk::kRightAlt, &Engine::Controls::hotkey_alt},
};

}  // namespace

HotkeyWatcher::HotkeyWatcher(std::shared_ptr<Engine> engine, std::unique_ptr<KeyStateReader> keys, Input& input)
    : engine_(std::move(engine)), keys_(std::move(keys)), input_(input) {}

// The modifiers must match exactly for the combination to go down: the
// wanted ones held and no other. Once it is down it stays down while its key
// and the wanted modifiers are held, whatever other modifier comes and goes
// meanwhile. A modifier that this program's own run holds (the Shift around
// an upper-case letter) is left out as well. Either alone falls short: a
// reader that follows events can show the run's Shift a moment after the run
// has let it go, and taking it for the user's would read the held hotkey as
// let go and pressed again. The engine's locks are not held meanwhile: the
// settings are a copy.
bool HotkeyWatcher::read_pressed(const Engine::Controls& hotkey) {
    if (hotkey.hotkey_vk == 0 || !keys_) return false;
    // Asked after the reading, so a press the reading shows is known here.
    const KeySet own = input_.held_keys();
    for (const Modifier& m : kModifiers) {
        if (own.contains(m.either) || own.contains(m.left) || own.contains(m.right)) continue;
        const bool down = keys_->is_down(m.either);
        if (hotkey.*m.wanted ? !down : down && !pressed_) return false;
    }
    return keys_->is_down(hotkey.hotkey_vk);
}

Nanos HotkeyWatcher::poll() {
    // The settings before the reading: what changes after them is seen at
    // the next poll, and a start or stop decided on them meanwhile is
    // refused by the engine (their version has moved on).
    const Engine::Controls now = engine_->controls();
    // Every poll takes a reading, even one that watches nothing, so a reader
    // that follows events moves on by one event per poll.
    if (keys_) keys_->read_keyboard();
    if (now.configs != configs_seen_ || now.captures != captures_seen_) {
        armed_ = false;
        configs_seen_ = now.configs;
        captures_seen_ = now.captures;
    }
    if (now.capturing) {
        pressed_ = false;  // held at "not pressed" through the capture
        return kCapturePollInterval;
    }
    pressed_ = read_pressed(now);
    switch (decide_hotkey({now.hold_mode, now.capturing, pressed_, previous_, engine_->running(), armed_})) {
    case HotkeyAction::None:
        break;
    case HotkeyAction::Arm:
        armed_ = true;
        break;
    case HotkeyAction::Start:
        engine_->start_if_current(now.version);
        break;
    case HotkeyAction::Stop:
        engine_->stop_if_current(now.version);
        break;
    }
    return kPollInterval;
}

void HotkeyWatcher::wait(System& system, Nanos interval) {
    if (keys_ && keys_->wait_for_keys(kNoLimit)) return;
    system.sleep_for(interval);
}

}  // namespace strikeloom
