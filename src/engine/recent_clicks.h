// The press instants of the last clicks of a run, oldest first, at most 20.
// A fixed ring: pushing a 21st instant drops the oldest, nothing allocates.
#pragma once

#include <array>
#include <cstddef>

#include "platform/system.h"

namespace strikeloom {

class RecentClicks {
public:
    static constexpr std::size_t kCapacity = 20;

    void clear() noexcept { size_ = 0; }
    void push(Instant t) noexcept {
        slots_[(first_ + size_) % kCapacity] = t;
        if (size_ < kCapacity) {
            ++size_;
        } else {
            first_ = (first_ + 1) % kCapacity;
        }
    }
    std::size_t size() const noexcept { return size_; }
    Instant oldest() const noexcept { return slots_[first_]; }
    Instant newest() const noexcept { return slots_[(first_ + size_ - 1) % kCapacity]; }

private:
    std::array<Instant, kCapacity> slots_{};
    std::size_t first_ = 0;
    std::size_t size_ = 0;
};

}  // namespace strikeloom
