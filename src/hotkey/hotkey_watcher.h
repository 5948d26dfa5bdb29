// The global hotkey: a thread that reads the keyboard and turns the
// configured combination into the engine's start and stop (what a reading
// means is decide_hotkey's, hotkey_decision.h). The program that owns the
// engine starts it; the engine knows nothing of it. With a reader that
// follows key events it reads once per event and sleeps in between; with one
// that cannot, it polls every 5 ms. It reads key states only, so the key
// still reaches the focused application and nothing is left to undo when the
// program ends.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/engine.h"
#include "platform/platform.h"

namespace strikeloom {

class HotkeyWatcher {
public:
    static constexpr Nanos kPollInterval = std::chrono::milliseconds(5);
    static constexpr Nanos kCapturePollInterval = std::chrono::milliseconds(10);
    // How long an event-driven wait may last: it ends on a key event or a
    // wake, never on a timer.
    static constexpr Nanos kNoLimit = Nanos::max();

    // Starts the watcher of `engine` on a detached thread, with a key reader
    // of the engine's platform, for the rest of the process; false when the
    // thread cannot be created. The engine wakes the reader whenever what the
    // watcher acts on changes.
    static bool launch(std::shared_ptr<Engine> engine);

    // `input` tells which keys this program's own runs hold; it outlives
    // the watcher.
    HotkeyWatcher(std::shared_ptr<Engine> engine, std::unique_ptr<KeyStateReader> keys, Input& input);

    // One poll: reads the keyboard and the engine's settings, does what they
    // mean, and tells how long to sleep before the next poll when the reader
    // cannot wait for key events. The caller waits (wait()), then calls
    // settle().
    Nanos poll();
    // Waits for the next poll: until the reader has a key event (or is
    // woken), or `interval` on the system's clock when it cannot tell.
    void wait(System& system, Nanos interval);
    // Remembers this poll's pressed state as the previous one.
    void settle() noexcept { previous_ = pressed_; }

private:
    bool read_pressed(const Engine::Controls& hotkey);

    std::shared_ptr<Engine> engine_;
    std::unique_ptr<KeyStateReader> keys_;
    Input& input_;
    bool previous_ = false;
    bool pressed_ = false;
    // Whether the combination has been seen up since the changes counted
    // here (the engine's counts start at zero).
    bool armed_ = true;
    std::uint64_t configs_seen_ = 0;
    std::uint64_t captures_seen_ = 0;
};

}  // namespace strikeloom
