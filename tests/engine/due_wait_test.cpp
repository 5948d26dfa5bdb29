// The wait for a due time, on a clock of the test's own and on the test's
// thread: how it sleeps and spins, and how soon it notices a stop.
#include "engine/due_wait.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace strikeloom {
namespace {

using namespace std::chrono_literals;

// A clock that only sleeps and spins move; it notes every sleep asked for.
class StepClock final : public System {
public:
    Instant now() override { return t; }
    void sleep_for(Nanos d) override { sleep_until(t + d); }
    void sleep_until(Instant deadline) override {
        sleeps.push_back(deadline - t);
        t = std::max(t, deadline) + overshoot;
    }
    void spin_hint() override {
        ++spins;
        t += 1us;
    }
    bool spawn_detached(std::function<void()>) override { return false; }
    std::unique_ptr<ThreadTuning> tune_worker_thread() override { return nullptr; }
    std::uint64_t random_seed() override { return 1; }

    Instant t{Nanos(1'000'000'000)};
    std::vector<Nanos> sleeps;
    int spins = 0;
    Nanos overshoot{0};  // how late every sleep ends
};

TEST(DueWait, SleepsInSlicesOfAtMostTwentyMillisecondsThenSpinsTheMargin) {
    StepClock clock;
    DueWait wait(clock, [] { return true; });
    const Instant due = clock.t + 1s;
    ASSERT_TRUE(wait.until(due));
    EXPECT_EQ(clock.t, due);
    ASSERT_FALSE(clock.sleeps.empty());
    EXPECT_EQ(*std::max_element(clock.sleeps.begin(), clock.sleeps.end()), 20ms);
    // Sleeps that end on time teach the smallest margin.
    EXPECT_EQ(clock.spins, SpinMargin::kFloor / 1us) << "at 1 us per hint";
}

TEST(DueWait, AFixedSpinMarginIsKept) {
    StepClock clock;
    clock.overshoot = 1ms;
    DueWait wait(
        clock, [] { return true; }, 250us);
    ASSERT_TRUE(wait.until(clock.t + 100ms));
    EXPECT_EQ(wait.margin(), 250us);
}

// Until it has learnt, the wait spins the ceiling; after a few sleeps that
// end late by the same amount, it sleeps to exactly that much before the due
// time and wakes on it, without a spin and without being late.
TEST(DueWait, TheMarginFollowsHowLateSleepsEnd) {
    for (const Nanos overshoot : {Nanos(0), Nanos(80us), Nanos(400us), Nanos(1900us)}) {
        StepClock clock;
        clock.overshoot = overshoot;
        DueWait wait(clock, [] { return true; });
        EXPECT_EQ(wait.margin(), SpinMargin::kCeiling);
        for (int click = 0; click < 20; ++click) ASSERT_TRUE(wait.until(clock.t + 10ms));
        EXPECT_EQ(wait.margin(), std::max(overshoot, SpinMargin::kFloor)) << overshoot.count();
        clock.spins = 0;
        const Instant due = clock.t + 10ms;
        ASSERT_TRUE(wait.until(due));
        EXPECT_EQ(clock.t - due, Nanos(0)) << overshoot.count();
        EXPECT_EQ(clock.spins, std::chrono::duration_cast<std::chrono::microseconds>(wait.margin() - overshoot).count())
            << overshoot.count();
    }
}

// A run faster than the ceiling margin (1000 clicks a second) never sleeps
// at first, so it learns nothing from its sleeps; the margin still comes
// down to what the machine needs within a few dozen clicks, and from then
// on each wait sleeps and wakes on time.
TEST(DueWait, AMarginLongerThanTheTimeBetweenClicksComesDown) {
    for (const Nanos overshoot : {Nanos(0), Nanos(60us), Nanos(300us)}) {
        StepClock clock;
        clock.overshoot = overshoot;
        DueWait wait(clock, [] { return true; });
        for (int click = 0; click < 40; ++click) ASSERT_TRUE(wait.until(clock.t + 1ms));
        EXPECT_EQ(wait.margin(), std::max(overshoot, SpinMargin::kFloor)) << overshoot.count();
        clock.sleeps.clear();
        const Instant due = clock.t + 1ms;
        ASSERT_TRUE(wait.until(due));
        EXPECT_EQ(clock.t, due) << overshoot.count();
        EXPECT_EQ(clock.sleeps.size(), 1U) << overshoot.count();
    }
}

// A machine whose sleeps end later than the time between clicks keeps
// spinning: each attempt to lower the margin costs one late wake-up, which
// raises it again.
TEST(DueWait, AMachineThatWakesLateKeepsMostClicksOnTime) {
    StepClock clock;
    clock.overshoot = 1500us;
    DueWait wait(clock, [] { return true; });
    int late = 0;
    for (int click = 0; click < 2000; ++click) {
        const Instant due = clock.t + 1ms;
        ASSERT_TRUE(wait.until(due));
        if (clock.t > due) ++late;
    }
    EXPECT_GT(late, 0) << "the lower margin was tried";
    EXPECT_LE(late, 2000 / 100) << "at most one wait in a hundred wakes late while the margin is tried lower";
}

// Wake-ups spread over more than a millisecond (a busy machine): covering
// their late tail would spin most of that millisecond per click, so the
// spin stays within its budget, and only the rare late wake-up beyond it
// makes a click late.
TEST(DueWait, WakeUpsSpreadWideSpinNoMoreThanTheBudget) {
    StepClock clock;
    DueWait wait(clock, [] { return true; });
    // 30 us to 1.5 ms, the late ones rarer.
    const std::vector<Nanos> spread = {30us, 40us, 40us, 50us, 50us, 60us, 80us, 120us, 300us, 1500us};
    const int kWaits = 1000;
    int late = 0;
    for (int i = 0; i < 200; ++i) {  // learns the spread
        clock.overshoot = spread[static_cast<std::size_t>(i) % spread.size()];
        ASSERT_TRUE(wait.until(clock.t + 10ms));
    }
    clock.spins = 0;
    for (int i = 0; i < kWaits; ++i) {
        clock.overshoot = spread[static_cast<std::size_t>(i) % spread.size()];
        const Instant due = clock.t + 10ms;
        ASSERT_TRUE(wait.until(due));
        if (clock.t > due + 1us) ++late;  // a spin ends within a hint of it
    }
    EXPECT_LE(clock.spins / kWaits, SpinMargin::kSpinBudget / 1us) << "us of spin per wait, at 1 us per hint";
    EXPECT_LT(wait.margin(), 300us);
    EXPECT_LE(late, kWaits / 2) << "the wake-ups beyond the typical ones";
}

// Wake-ups that end alike cost little to cover: the whole learnt margin is
// spun, and no click is late.
TEST(DueWait, WakeUpsThatEndAlikeAreCoveredWhole) {
    StepClock clock;
    DueWait wait(clock, [] { return true; });
    const std::vector<Nanos> alike = {50us, 52us, 51us, 53us, 55us, 54us, 56us, 53us};
    int late = 0;
    for (int i = 0; i < 400; ++i) {
        clock.overshoot = alike[static_cast<std::size_t>(i) % alike.size()];
        const Instant due = clock.t + 10ms;
        ASSERT_TRUE(wait.until(due));
        if (i >= 100 && clock.t > due + 1us) ++late;  // a spin ends within a hint of it
    }
    EXPECT_EQ(late, 0);
    EXPECT_EQ(wait.margin(), 56us);
}

TEST(DueWait, ADueTimeAlreadyPastNeedsNoSleep) {
    StepClock clock;
    DueWait wait(clock, [] { return true; });
    EXPECT_TRUE(wait.until(clock.t - 1s));
    EXPECT_TRUE(wait.until(clock.t));
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(clock.spins, 0);
}

// A stop during a long wait is noticed within one sleep slice.
TEST(DueWait, AStopIsNoticedWithinOneSlice) {
    for (const Nanos stop_after : {Nanos(0), Nanos(7ms), Nanos(20ms), Nanos(333ms), Nanos(59'999us)}) {
        StepClock clock;
        const Instant stop_at = clock.t + stop_after;
        DueWait wait(clock, [&] { return clock.t < stop_at; });
        EXPECT_FALSE(wait.until(clock.t + 1h)) << stop_after.count();
        EXPECT_LE(clock.t - stop_at, 20ms) << stop_after.count();
    }
}

TEST(DueWait, AStopWhileSpinningIsNoticedAtOnce) {
    StepClock clock;
    const Instant due = clock.t + 10ms;
    const Instant stop_at = due - 1ms;  // within the spin margin
    DueWait wait(
        clock, [&] { return clock.t < stop_at; }, 2ms);
    EXPECT_FALSE(wait.until(due));
    EXPECT_EQ(clock.t, stop_at);
}

}  // namespace
}  // namespace strikeloom
