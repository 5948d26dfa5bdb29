// What one live injector holds down: between a press and its release, the
// press. Its keys also count as held for a short while after the release,
// because a display server may still show them down: it reads a virtual
// device's events some time after they were written, and may answer
// another client's request before it handles a release sent just before.
#pragma once

#include <chrono>
#include <optional>

#include "platform/input.h"

namespace strikeloom::common {

class HeldInput {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kAfterRelease = std::chrono::milliseconds(100);

    // `keys`: what a press holds (none for a mouse button).
    explicit HeldInput(KeySet keys) : keys_(keys) {}

    void pressed() noexcept { down_ = true; }
    void released(Clock::time_point at) noexcept {
        down_ = false;
        released_at_ = at;
    }
    // Whether a press is down (its release not yet sent).
    bool down() const noexcept { return down_; }

    // Adds the keys held at `now`, or let go of just before.
    void add_keys(KeySet& keys, Clock::time_point now) const noexcept {
        if (down_ || (released_at_ && now - *released_at_ < kAfterRelease)) keys.add(keys_);
    }

private:
    const KeySet keys_;
    bool down_ = false;
    std::optional<Clock::time_point> released_at_;
};

}  // namespace strikeloom::common
