// The global hotkey: a thread that reads the keyboard and turns the
// configured combination into the engine's start and stop. With a reader that
// follows key events it reads once per event and sleeps in between; with one
// that cannot, it polls every 5 ms. It reads key states only, so the key
// still reaches the focused application and nothing is left to undo when the
// program ends.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/platform.h"

namespace strikeloom {

// What the watcher reads once per poll: the combination, the mode,
// whether a key is being recorded, and which version of these it saw.
struct HotkeySettings {
    std::uint32_t vk = 0;  // 0: no hotkey
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool hold_mode = false;
    bool capturing = false;
    std::uint64_t version = 0;  // advanced by every change of the others
};

// What the watcher acts on: the engine.
class HotkeyTarget {
public:
    virtual ~HotkeyTarget() = default;
    // A copy of what one poll needs.
    virtual HotkeySettings hotkey_settings() const noexcept = 0;
    // What one poll saw of the combination of `seen_with`, and whether it
    // was down at the poll before.
    virtual void hotkey_seen(const HotkeySettings& seen_with, bool pressed, bool previous) noexcept = 0;
    // The reader of the watcher's thread, which lives as long as the process:
    // the target wakes it (KeyStateReader::wake) when the settings change, so
    // the watcher reads them again at once.
    virtual void watching_with(KeyStateReader& keys) noexcept = 0;
};

class HotkeyWatcher {
public:
    static constexpr Nanos kPollInterval = std::chrono::milliseconds(5);
    static constexpr Nanos kCapturePollInterval = std::chrono::milliseconds(10);
    // How long an event-driven wait may last: it ends on a key event or a
    // wake, never on a timer.
    static constexpr Nanos kNoLimit = Nanos::max();

    // Starts the watcher on a detached thread that holds the target and the
    // platform for the rest of the process; false when the thread cannot be
    // created.
    static bool launch(std::shared_ptr<HotkeyTarget> target, std::shared_ptr<Platform> platform);

    // `input` tells which keys this program's own runs hold; it outlives
    // the watcher.
    HotkeyWatcher(std::shared_ptr<HotkeyTarget> target, std::unique_ptr<KeyStateReader> keys, Input& input);

    // One poll: reads the combination, hands it to the target, and tells how
    // long to sleep before the next poll when the reader cannot wait for
    // key events. The caller waits (wait()), then calls settle().
    Nanos poll();
    // Waits for the next poll: until the reader has a key event (or is
    // woken), or `interval` on the system's clock when it cannot tell.
    void wait(System& system, Nanos interval);
    // Remembers this poll's pressed state as the previous one.
    void settle() noexcept { previous_ = pressed_; }

private:
    bool read_pressed(const HotkeySettings& hotkey);

    std::shared_ptr<HotkeyTarget> target_;
    std::unique_ptr<KeyStateReader> keys_;
    Input& input_;
    bool previous_ = false;
    bool pressed_ = false;
};

}  // namespace strikeloom
