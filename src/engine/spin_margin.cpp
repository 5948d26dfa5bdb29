#include "engine/spin_margin.h"

#include <algorithm>
#include <cmath>

namespace strikeloom {

void SpinMargin::woke(Instant asked, Instant woke) noexcept {
    overshoots_[next_] = std::max(woke - asked, Nanos::zero());
    next_ = (next_ + 1) % kWindow;
    count_ = std::min(count_ + 1, kWindow);
    if (count_ < kMinSamples) return;

    std::array<Nanos, kWindow> recent = overshoots_;
    const auto rank = static_cast<std::ptrdiff_t>(std::lround(kPercentile * static_cast<double>(count_ - 1)));
    std::nth_element(recent.begin(), recent.begin() + rank, recent.begin() + static_cast<std::ptrdiff_t>(count_));
    margin_ = std::clamp(recent[static_cast<std::size_t>(rank)], kFloor, kCeiling);
}

}  // namespace strikeloom
