#include "engine/spin_margin.h"

#include <algorithm>
#include <cmath>

namespace strikeloom {

void SpinMargin::woke(Instant asked, Instant woke) noexcept {
    const Nanos overshoot = std::max(woke - asked, Nanos::zero());
    spun_in_a_row_ = 0;
    slept_ = true;
    overshoots_[next_] = overshoot;
    next_ = (next_ + 1) % kWindow;
    count_ = std::min(count_ + 1, kWindow);
    if (count_ < kMinSamples) {
        // Too few wake-ups to judge by, but one later than the margin shows
        // at once that the margin is too short.
        margin_ = std::min(std::max(margin_, overshoot), kCeiling);
        return;
    }

    std::array<Nanos, kWindow> recent = overshoots_;
    const auto rank = static_cast<std::ptrdiff_t>(std::lround(kPercentile * static_cast<double>(count_ - 1)));
    std::nth_element(recent.begin(), recent.begin() + rank, recent.begin() + static_cast<std::ptrdiff_t>(count_));
    margin_ = std::clamp(recent[static_cast<std::size_t>(rank)], kFloor, kCeiling);
}

void SpinMargin::spun_throughout() noexcept {
    // Before any sleep at all the margin is only the first guess: it comes
    // down sooner.
    const std::size_t patience = slept_ ? kWindow : kMinSamples;
    if (margin_ <= kFloor || ++spun_in_a_row_ < patience) return;
    spun_in_a_row_ = 0;
    margin_ = std::max(margin_ * 3 / 4, kFloor);
    next_ = 0;
    count_ = 0;
}

}  // namespace strikeloom
