// From a configuration to the seconds between clicks.
#pragma once

#include <optional>

#include "config/config.h"

namespace strikeloom {

// The shortest interval, in rate mode as in delay mode: 0.1 ms (at most
// 10,000 clicks a second). A faster rate or a shorter delay runs at it, and
// the status reports it as the interval in force.
inline constexpr double kShortestInterval = 0.0001;

// Seconds in one rate unit.
double unit_seconds(RateUnit unit) noexcept;

// The interval in seconds, finite and greater than 0, or nothing when the
// configuration gives no valid cadence.
std::optional<double> click_interval(const Config& config) noexcept;

}  // namespace strikeloom
