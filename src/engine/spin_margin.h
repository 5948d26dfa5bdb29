// How long before a due time the click worker stops sleeping and spins.
// Learnt from the worker's own wake-ups: a sleep to an instant ends a little
// after it, by an amount that depends on the machine and its load. The
// margin is a high percentile of the recent overshoots, kept within bounds,
// so a quiet machine spins a few tens of microseconds per click and a busy
// one spins more instead of clicking late.
#pragma once

#include <array>
#include <cstddef>

#include "platform/system.h"

namespace strikeloom {

class SpinMargin {
public:
    static constexpr Nanos kFloor = std::chrono::microseconds(50);
    static constexpr Nanos kCeiling = std::chrono::milliseconds(2);
    // Overshoots remembered, and how many it takes before the margin leaves
    // the ceiling (a few lucky wake-ups say little).
    static constexpr std::size_t kWindow = 64;
    static constexpr std::size_t kMinSamples = 8;
    // The overshoot that this share of the recent wake-ups stayed within.
    static constexpr double kPercentile = 0.95;

    // The margin to spin now.
    Nanos current() const noexcept { return margin_; }

    // A sleep to `asked` ended at `woke`. A wake-up before the instant (a
    // clock that steps, a sleep cut short) counts as no overshoot.
    void woke(Instant asked, Instant woke) noexcept;

    // A wait found its due time already within the margin: it spun all the
    // way and taught nothing. A margin as long as the time between clicks
    // (a fast run, or one that grew on a busy moment) would otherwise never
    // sleep again and so never come down: after kWindow such waits in a row
    // (kMinSamples before the first sleep) it is lowered by a quarter and
    // learnt afresh from the sleeps it allows; the first of them that ends
    // later than the lowered margin raises it again at once.
    void spun_throughout() noexcept;

private:
    std::array<Nanos, kWindow> overshoots_{};
    std::size_t next_ = 0;
    std::size_t count_ = 0;
    std::size_t spun_in_a_row_ = 0;
    bool slept_ = false;
    Nanos margin_ = kCeiling;
};

}  // namespace strikeloom
