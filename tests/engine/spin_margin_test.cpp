// The spin margin learnt from wake-up lateness: what a run of overshoots
// teaches it.
#include "engine/spin_margin.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace strikeloom {
namespace {

using namespace std::chrono_literals;

struct Case {
    std::string name;
    std::vector<Nanos> overshoots;  // in the order the wake-ups happened
    Nanos margin;
};

std::vector<Nanos> repeat(Nanos n, std::size_t times) { return std::vector<Nanos>(times, n); }

std::vector<Nanos> operator+(std::vector<Nanos> a, const std::vector<Nanos>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(SpinMargin, LearnsAHighPercentileOfRecentOvershootsWithinBounds) {
    const std::vector<Case> cases = {
        {"nothing learnt yet: the ceiling", {}, SpinMargin::kCeiling},
        {"too few wake-ups to trust", repeat(100us, SpinMargin::kMinSamples - 1), SpinMargin::kCeiling},
        {"enough alike wake-ups", repeat(100us, SpinMargin::kMinSamples), 100us},
        {"punctual wake-ups: the floor", repeat(3us, 20), SpinMargin::kFloor},
        {"early wake-ups count as punctual", repeat(-500us, 20), SpinMargin::kFloor},
        {"very late wake-ups: the ceiling", repeat(9ms, 20), SpinMargin::kCeiling},
        // 3 of 64 is under 5 %: rare outliers (the machine taking the core
        // away) do not make every click spin long.
        {"rare outliers are left out", repeat(120us, 61) + repeat(1500us, 3), 120us},
        // 6 of 64 is over 5 %: a machine that often wakes late gets the
        // margin it needs.
        {"frequent late wake-ups count", repeat(120us, 58) + repeat(700us, 6), 700us},
        {"the spread: the 95th percentile",
         [] {
             std::vector<Nanos> v;
             for (int i = 1; i <= 64; ++i) v.push_back(Nanos(i * 10'000));  // 10 us .. 640 us
             return v;
         }(),
         610us},
        // Only the last 64 wake-ups count, so the margin comes down again
        // when the load that raised it goes away.
        {"old wake-ups are forgotten", repeat(1800us, 64) + repeat(90us, 64), 90us},
        {"a new load raises it", repeat(90us, 64) + repeat(400us, 10), 400us},
    };
    for (const Case& c : cases) {
        SpinMargin margin;
        const Instant asked{Nanos(5'000'000'000)};
        for (const Nanos overshoot : c.overshoots) margin.woke(asked, asked + overshoot);
        EXPECT_EQ(margin.current(), c.margin) << c.name;
    }
}

}  // namespace
}  // namespace strikeloom
