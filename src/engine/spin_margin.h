// How long before a due time the click worker stops sleeping and spins.
// Learnt from the worker's own wake-ups: a sleep to an instant ends a little
// after it, by an amount that depends on the machine and its load. The
// margin is a high percentile of the recent overshoots, kept within bounds.
//
// What the worker spins is that margin cut to a budget: a spin of margin m
// after a sleep that overshot by o costs m - o of a core when o < m, and
// buys lateness only for the wake-ups that would have come after the due
// time. So the spin is the largest margin, up to the learnt one, whose
// spinning over the recent wake-ups comes to at most kSpinBudget per
// wake-up on average. Wake-ups that end alike (a quiet machine) cost little
// to cover and get the whole margin; wake-ups spread over milliseconds (a
// busy machine, whose cores are scarce) would cost most of what they cover,
// and the spin shrinks towards their typical overshoot: there a click may
// be late rather than take a core from the work that delays it.
#pragma once

#include <array>
#include <cstddef>

#include "platform/system.h"

namespace strikeloom {

class SpinMargin {
public:
    static constexpr Nanos kFloor = std::chrono::microseconds(5);
    static constexpr Nanos kCeiling = std::chrono::milliseconds(2);
    // The spin that each wake-up may cost on average.
    static constexpr Nanos kSpinBudget = std::chrono::microseconds(5);
    // Overshoots remembered, and how many it takes before the margin leaves
    // the ceiling (a few lucky wake-ups say little).
    static constexpr std::size_t kWindow = 64;
    static constexpr std::size_t kMinSamples = 8;
    // The overshoot that this share of the recent wake-ups stayed within.
    static constexpr double kPercentile = 0.95;

    // The margin learnt.
    Nanos current() const noexcept { return margin_; }
    // The margin to spin now: the learnt one, cut to the budget.
    Nanos spin() const noexcept { return spin_; }

    // A sleep to `asked` ended at `woke`. A wake-up before the instant (a
    // clock that steps, a sleep cut short) counts as no overshoot.
    void woke(Instant asked, Instant woke) noexcept;

    // A wait found its due time already within the spin: it spun all the
    // way and taught nothing. A margin as long as the time between clicks
    // (a fast run, or one that grew on a busy moment) would otherwise never
    // sleep again and so never come down: after kWindow such waits in a row
    // (kMinSamples before the first sleep) it is lowered by a quarter and
    // learnt afresh from the sleeps it allows; the first of them that ends
    // later than the lowered margin raises it again at once.
    void spun_throughout() noexcept;

private:
    // The largest margin, at most the learnt one, within the budget over
    // the recent overshoots.
    Nanos budgeted() const noexcept;

    std::array<Nanos, kWindow> overshoots_{};  // in the order they came
    std::array<Nanos, kWindow> sorted_{};      // the same, smallest first
    std::size_t next_ = 0;
    std::size_t count_ = 0;
    std::size_t spun_in_a_row_ = 0;
    bool slept_ = false;
    Nanos margin_ = kCeiling;
    Nanos spin_ = kCeiling;
};

}  // namespace strikeloom
