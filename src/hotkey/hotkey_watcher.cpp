#include "hotkey/hotkey_watcher.h"

#include <mutex>
#include <utility>

#include "engine/engine.h"

namespace strikeloom {
namespace {
constexpr std::uint32_t kVkShift = 0x10;
constexpr std::uint32_t kVkControl = 0x11;
constexpr std::uint32_t kVkMenu = 0x12;  // Alt
}  // namespace

bool HotkeyWatcher::launch(std::shared_ptr<Engine> engine) {
    Platform& platform = engine->platform();
    return platform.spawn_detached([engine = std::move(engine)]() mutable {
        auto keys = engine->platform().open_key_reader();
        HotkeyWatcher watcher(std::move(engine), std::move(keys));
        watcher.run();
    });
}

HotkeyWatcher::HotkeyWatcher(std::shared_ptr<Engine> engine, std::unique_ptr<KeyStateReader> keys)
    : engine_(std::move(engine)), keys_(std::move(keys)) {}

void HotkeyWatcher::run() {
    Platform& platform = engine_->platform();
    for (;;) {
        platform.sleep_for(poll());
        settle();
    }
}

// Under the configuration lock, so one poll sees one configuration. The
// modifiers must match exactly in both directions; a modifier that does not
// match ends the reading early.
bool HotkeyWatcher::read_pressed(bool& hold_mode) {
    Engine& e = *engine_;
    std::lock_guard lock(e.config_mutex_);
    const Config& c = e.config_;
    hold_mode = c.mode == "hold";
    if (c.hotkeyVk == 0 || !keys_) return false;
    keys_->read_keyboard();
    if (keys_->is_down(kVkControl) != c.hotkeyCtrl) return false;
    if (keys_->is_down(kVkShift) != c.hotkeyShift) return false;
    if (keys_->is_down(kVkMenu) != c.hotkeyAlt) return false;
    return keys_->is_down(c.hotkeyVk);
}

Nanos HotkeyWatcher::poll() {
    Engine& e = *engine_;
    if (e.capturing_.load()) {
        e.rearm_.exchange(false);
        pressed_ = false;  // held at "not pressed" through the capture
        return kCapturePollInterval;
    }

    bool hold_mode = false;
    pressed_ = read_pressed(hold_mode);

    if (!e.rearm_.load()) {
        if (!pressed_) e.rearm_.exchange(true);
        return kPollInterval;
    }

    const bool running = e.running_.load();
    if (hold_mode) {
        if (pressed_ && !running) e.start();
        if (!pressed_ && running) e.stop();
    } else if (pressed_ && !previous_) {
        if (running) {
            e.stop();
        } else {
            e.start();
        }
    }
    return kPollInterval;
}

}  // namespace strikeloom
