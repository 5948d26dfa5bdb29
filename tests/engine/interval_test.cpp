/*
 * Checks how click_interval turns a Config into the seconds between two clicks, or into no value
 * when the settings give no usable interval. Small builders start from a default Config and change
 * a few fields, so a table row shows little more than what it tests. One loop runs the rows,
 * comparing first whether an interval exists and then its length.
 */
#include "engine/interval.h"
#include "config/config_json.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace strikeloom {
namespace {

struct IntervalCase {
    const char* name;
    Config config;
    // Empty means click_interval must return no value, which differs from an interval of zero.
    std::optional<double> seconds;
};

// The offset defaults to -0.2 and is on, so rate(0.1) comes to -0.1 per second and has no
// interval. Rows about units pass 0 to keep it out of the sum.
Config rate(double r, const char* unit = "s", double offset = -0.2, bool offset_on = true) {
    Config c;
    c.rate = r;
    c.unit = choice_named<RateUnit>(unit);
    c.cpsOffset = offset;
    c.cpsOffsetEnabled = offset_on;
    return c;
}

// With rate_value 0 the row would have no interval in rate mode, so getting 0.1 s shows that only
// the delay counts.
Config delay(double ms, double rate_value = 10) {
    Config c;
    c.rateMode = RateMode::Delay;
    c.delayMs = ms;
    c.rate = rate_value;
    return c;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

TEST(Interval, Table) {
    // The offset is in the rate's own unit: 60 per minute less 30 leaves 30 per minute, hence 2 s.
    const IntervalCase cases[] = {
        {"initial record: 10/s less 0.2", Config{}, 1 / 9.8},
        {"offset disabled", rate(10, "s", -0.2, false), 0.1},
        {"rate 0", rate(0), std::nullopt},
        {"0.1/s with the -0.2 offset", rate(0.1), std::nullopt},
        {"0.1/s without the offset", rate(0.1, "s", -0.2, false), 10},
        {"negative rate", rate(-5, "s", 0), std::nullopt},
        {"offset cannot rescue a zero rate", rate(0, "s", 5), std::nullopt},
        {"infinite rate", rate(kInf, "s", 0), std::nullopt},
        {"NaN rate", rate(kNaN, "s", 0), std::nullopt},
        {"minute", rate(600, "m", 0), 0.1},
        {"hour", rate(3600, "h", 0), 1},
        {"day", rate(1, "d", 0), 86400},
        {"week", rate(1, "w", 0), 604800},
        {"month of 2629746 s", rate(1, "mo", 0), 2629746},
        {"year of 31556952 s", rate(1, "y", 0), 31556952},
        {"capital M counts as seconds", rate(2, "M", 0), 0.5},
        {"min counts as seconds", rate(2, "min", 0), 0.5},
        {"empty unit counts as seconds", rate(2, "", 0), 0.5},
        {"offset is per unit", rate(60, "m", -30), 2},
        {"10000/s is the shortest interval", rate(10000, "s", 0), 0.0001},
        {"9999/s is just above it", rate(9999, "s", 0), 1.0 / 9999},
        {"rate mode keeps to the shortest interval too", rate(1e6, "s", 0), 0.0001},
        {"so does a rate of 123456789012/s", rate(123456789012, "s", 0), 0.0001},
        {"and 1e6 per minute", rate(1e6, "m", 0), 0.0001},
        {"the offset counts before the floor", rate(10000.5, "s", -0.5), 0.0001},
        {"largest finite rate", rate(std::numeric_limits<double>::max(), "s", 0), 0.0001},
        {"tiny rate per year overflows to infinity", rate(1e-320, "y", 0), std::nullopt},
        {"delay 100 ms", delay(100), 0.1},
        {"delay ignores the offset", delay(100, 0), 0.1},
        {"delay 0", delay(0), std::nullopt},
        {"negative delay", delay(-5), std::nullopt},
        {"NaN delay", delay(kNaN), std::nullopt},
        {"delay below 0.1 ms is raised to it", delay(0.05), 0.0001},
        {"Delay with a capital is rate mode",
         [] {
             // A delay of 0 has no interval in delay mode, so 1 / 9.8 can only come from the rate.
             Config c = delay(0);
             c.rateMode = choice_named<RateMode>("Delay");
             return c;
         }(),
         1 / 9.8},
    };
    for (const auto& c : cases) {
        const auto got = click_interval(c.config);
        // ASSERT ends the test on a mismatch, so *c.seconds below is never read while empty.
        ASSERT_EQ(got.has_value(), c.seconds.has_value()) << c.name;
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.seconds) << c.name;
        }
    }
}

}  // namespace
}  // namespace strikeloom
