#include "engine/spin_margin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace strikeloom {

void SpinMargin::woke(Instant asked, Instant woke) noexcept {
    const Nanos overshoot = std::max(woke - asked, Nanos::zero());
    spun_in_a_row_ = 0;
    slept_ = true;
    // The sorted copy loses the overshoot that the window forgets and
    // takes the new one in its place.
    auto* end = sorted_.begin() + static_cast<std::ptrdiff_t>(count_);
    if (count_ == kWindow) {
        auto* const gone = std::lower_bound(sorted_.begin(), end, overshoots_[next_]);
        std::move(gone + 1, end, gone);
        --end;
    }
    auto* const at = std::upper_bound(sorted_.begin(), end, overshoot);
    std::move_backward(at, end, end + 1);
    *at = overshoot;
    overshoots_[next_] = overshoot;
    next_ = (next_ + 1) % kWindow;
    count_ = std::min(count_ + 1, kWindow);
    if (count_ < kMinSamples) {
        // Too few wake-ups to judge by, but one later than the margin shows
        // at once that the margin is too short.
        margin_ = std::min(std::max(margin_, overshoot), kCeiling);
    } else {
        const auto rank = static_cast<std::size_t>(std::lround(kPercentile * static_cast<double>(count_ - 1)));
        margin_ = std::clamp(sorted_[rank], kFloor, kCeiling);
    }
    spin_ = budgeted();
}

// Spinning to margin m costs, over the overshoots o_1 <= ... <= o_n, the
// mean of m - o_i for the o_i below m. Between o_k and o_k+1 that is
// (k m - (o_1 + ... + o_k)) / n, which reaches the budget at
// m = (n budget + o_1 + ... + o_k) / k.
Nanos SpinMargin::budgeted() const noexcept {
    const auto n = static_cast<std::int64_t>(count_);
    std::int64_t sum = 0;
    for (std::size_t k = 1; k <= count_; ++k) {
        sum += sorted_[k - 1].count();
        const std::int64_t reach = (n * kSpinBudget.count() + sum) / static_cast<std::int64_t>(k);
        if (k == count_ || reach <= sorted_[k].count()) return std::min(margin_, Nanos(reach));
    }
    return margin_;
}

void SpinMargin::spun_throughout() noexcept {
    // Before any sleep at all the margin is only the first guess: it comes
    // down sooner.
    const std::size_t patience = slept_ ? kWindow : kMinSamples;
    if (margin_ <= kFloor || ++spun_in_a_row_ < patience) return;
    spun_in_a_row_ = 0;
    margin_ = std::max(margin_ * 3 / 4, kFloor);
    spin_ = margin_;
    next_ = 0;
    count_ = 0;
}

}  // namespace strikeloom
