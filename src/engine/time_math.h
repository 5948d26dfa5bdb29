// Arithmetic on monotonic instants that saturates instead of overflowing, so
// that a due time beyond the clock's range becomes "never" (the end of the
// range) rather than wrapping into the past.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/system.h"

namespace strikeloom {

inline Instant add_seconds(Instant t, double seconds) noexcept {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    if (std::isnan(seconds)) return t;
    const double ns = seconds * 1e9;
    const double base = static_cast<double>(t.time_since_epoch().count());
    const double sum = base + ns;
    // 2^63 as a double; anything at or past it does not fit.
    if (sum >= 9223372036854775808.0) return Instant(Nanos(kMax));
    if (sum <= -9223372036854775808.0) return Instant(Nanos(kMin));
    if (ns >= 0 && t.time_since_epoch().count() > kMax - static_cast<std::int64_t>(ns)) return Instant(Nanos(kMax));
    return t + Nanos(static_cast<std::int64_t>(std::llround(ns)));
}

// b - a in seconds.
inline double seconds_between(Instant a, Instant b) noexcept { return static_cast<double>((b - a).count()) / 1e9; }

}  // namespace strikeloom
