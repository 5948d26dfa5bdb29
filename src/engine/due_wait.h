// Waiting for a due time: coarse sleeps, then a short spin. Sleeps in slices
// of at most 20 ms, so that a stop is noticed within one slice, until a spin
// margin before the due time, then spins with the processor's hint until
// the clock reaches it.
#pragma once

#include <chrono>
#include <functional>
#include <utility>

#include "platform/system.h"

namespace strikeloom {

class DueWait {
public:
    static constexpr Nanos kSleepSlice = std::chrono::milliseconds(20);
    static constexpr Nanos kSpinMargin = std::chrono::microseconds(1500);

    // `wanted` tells whether the wait should go on (the run is still current);
    // it is asked before every sleep and every spin.
    DueWait(System& system, std::function<bool()> wanted, Nanos spin_margin = kSpinMargin)
        : system_(system), wanted_(std::move(wanted)), spin_margin_(spin_margin) {}

    // True once the clock reads `due` or later; false as soon as the wait is
    // no longer wanted.
    bool until(Instant due);

private:
    System& system_;
    std::function<bool()> wanted_;
    Nanos spin_margin_;
};

}  // namespace strikeloom
