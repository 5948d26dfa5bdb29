// Waiting for a due time: a sleep on the absolute clock, then a short spin.
// Sleeps in slices of at most 20 ms, so that a stop is noticed within one
// slice, until a margin before the due time, then spins with the processor's
// hint until the clock reaches it. The margin is learnt from how late this
// wait's own sleeps end, and cut to a budget of spin (spin_margin.h), unless
// a fixed one is given.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

#include "engine/spin_margin.h"
#include "platform/system.h"

namespace strikeloom {

class DueWait {
public:
    static constexpr Nanos kSleepSlice = std::chrono::milliseconds(20);

    // `wanted` tells whether the wait should go on (the run is still current);
    // it is asked before every sleep and every spin.
    DueWait(System& system, std::function<bool()> wanted, std::optional<Nanos> fixed_margin = std::nullopt)
        : system_(system), wanted_(std::move(wanted)), fixed_margin_(fixed_margin) {}

    // True once the clock reads `due` or later; false as soon as the wait is
    // no longer wanted.
    bool until(Instant due);

    // The margin the next wait spins.
    Nanos margin() const noexcept { return fixed_margin_.value_or(learnt_.spin()); }

private:
    System& system_;
    std::function<bool()> wanted_;
    std::optional<Nanos> fixed_margin_;
    SpinMargin learnt_;
};

}  // namespace strikeloom
