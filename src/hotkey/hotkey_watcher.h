// The global hotkey: a thread that polls the keyboard every 5 ms and turns
// the configured combination into the engine's start and stop. It reads key
// states only, so the key still reaches the focused application and nothing
// is left to undo when the program ends.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace strikeloom {

class Engine;

class HotkeyWatcher {
public:
    static constexpr Nanos kPollInterval = std::chrono::milliseconds(5);
    static constexpr Nanos kCapturePollInterval = std::chrono::milliseconds(10);

    // Starts the watcher on a detached thread that holds the engine for the
    // rest of the process; false when the thread cannot be created.
    static bool launch(std::shared_ptr<Engine> engine);

    HotkeyWatcher(std::shared_ptr<Engine> engine, std::unique_ptr<KeyStateReader> keys);

    // One poll: reads the combination, acts on the engine, and tells how long
    // to sleep before the next poll. The caller sleeps, then calls settle().
    Nanos poll();
    // Remembers this poll's pressed state as the previous one.
    void settle() noexcept { previous_ = pressed_; }

    // Polls for ever.
    [[noreturn]] void run();

private:
    bool read_pressed(bool& hold_mode);

    std::shared_ptr<Engine> engine_;
    std::unique_ptr<KeyStateReader> keys_;
    bool previous_ = false;
    bool pressed_ = false;
};

}  // namespace strikeloom
