/*
 * Turns the configured delay or rate into seconds between clicks. Both modes check for a positive,
 * finite value before raising it to kShortestInterval, so bad settings give nothing instead of the
 * fastest cadence. A delay of 0.05 ms becomes 0.0001 s.
 */
#include "engine/interval.h"

#include <algorithm>
#include <cmath>

namespace strikeloom {
namespace {
bool positive_finite(double v) { return std::isfinite(v) && v > 0; }
}  // namespace

double unit_seconds(RateUnit unit) noexcept {
    switch (unit) {
    case RateUnit::Second:
        return 1;
    case RateUnit::Minute:
        return 60;
    case RateUnit::Hour:
        return 3600;
    case RateUnit::Day:
        return 86400;
    case RateUnit::Week:
        return 604800;
    case RateUnit::Month:
        return 2629746;  // a twelfth of the year below
    case RateUnit::Year:
        return 31556952;  // 365.2425 days
    }
    return 1;
}

std::optional<double> click_interval(const Config& config) noexcept {
    if (config.rateMode == RateMode::Delay) {
        const double d = config.delayMs / 1000;
        if (!positive_finite(d)) return std::nullopt;
        return std::max(d, kShortestInterval);
    }
    // Checked before the offset as well, so a positive offset cannot make a rate of 0 valid. Rate
    // 5 with offset -5 fails the second check.
    if (!positive_finite(config.rate)) return std::nullopt;
    const double effective = config.cpsOffsetEnabled ? config.rate + config.cpsOffset : config.rate;
    if (!positive_finite(effective)) return std::nullopt;
    const double interval = unit_seconds(config.unit) / effective;
    if (!positive_finite(interval)) return std::nullopt;
    return std::max(interval, kShortestInterval);
}

}  // namespace strikeloom
