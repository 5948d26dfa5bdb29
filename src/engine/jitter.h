// The run's private 64-bit xorshift generator for the schedule jitter, the
// natural key hold and the key gap of double clicks.
#pragma once

#include <cstdint>

namespace strikeloom {

class Jitter {
public:
    static constexpr std::uint64_t kZeroSeedReplacement = 0x9E3779B97F4A7C15ull;

    explicit Jitter(std::uint64_t seed) noexcept : x_(seed == 0 ? kZeroSeedReplacement : seed) {}

    std::uint64_t next() noexcept {
        x_ ^= x_ << 13;
        x_ ^= x_ >> 7;
        x_ ^= x_ << 17;
        return x_;
    }
    // Uniform in [0, 1): the top 53 bits of the next output.
    double uniform() noexcept { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // Uniform in [-1, 1).
    double signed_unit() noexcept { return 2 * uniform() - 1; }

private:
    std::uint64_t x_;
};

}  // namespace strikeloom
