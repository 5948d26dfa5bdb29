#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "config/config_json.h"
#include "engine/jitter.h"
#include "engine/messages.h"
#include "engine/spin_margin.h"
#include "engine/time_math.h"
#include "support/engine_fixture.h"

namespace strikeloom {
namespace {

using testing::EngineTest;
using testing::eventually;
using testing::InputEvent;

constexpr double kSpinStep = 1e-6;  // the fake clock's step per spin hint

Config per_second(double rate, std::uint64_t limit) {
    Config c;
    c.rate = rate;
    c.cpsOffsetEnabled = false;
    c.clickLimit = limit;
    return c;
}

Config keys(Config c, std::uint32_t vk = 0x41) {
    c.inputType = InputType::Keyboard;
    c.keyVk = vk;
    return c;
}

struct Stroke {
    double pressed;  // seconds since the schedule origin
    double held;     // seconds from press to release
};

class Worker : public EngineTest {
protected:
    // Presses and releases paired up, timed from the first press (the
    // schedule's origin, since the first click is due at once).
    std::vector<Stroke> strokes() const {
        const auto ev = fake->events();
        std::vector<Stroke> out;
        if (ev.empty()) return out;
        const Instant origin = ev.front().at;
        for (std::size_t i = 0; i + 1 < ev.size(); i += 2) {
            EXPECT_EQ(ev[i].kind, InputEvent::Press) << i;
            EXPECT_EQ(ev[i + 1].kind, InputEvent::Release) << i + 1;
            out.push_back({seconds_between(origin, ev[i].at), seconds_between(ev[i].at, ev[i + 1].at)});
        }
        EXPECT_EQ(ev.size() % 2, 0u) << "a press without its release";
        return out;
    }
};

TEST_F(Worker, ClicksOnAnAbsoluteScheduleAndStopsAtTheClickLimit) {
    const Status s = run_to_end(per_second(1000, 10000));
    EXPECT_EQ(s.count, 10000u);
    EXPECT_EQ(s.message, "Reached 10000 clicks");
    EXPECT_FALSE(s.running);
    const auto st = strokes();
    ASSERT_EQ(st.size(), 10000u);
    for (std::size_t i = 0; i < st.size(); ++i) {
        const double due = static_cast<double>(i) * 0.001;
        ASSERT_GE(st[i].pressed, due - 1e-9) << i;
        ASSERT_LT(st[i].pressed, due + kSpinStep + 1e-9) << i;
        ASSERT_EQ(st[i].held, 0) << "a mouse press with no duty cycle is released at once";
    }
    EXPECT_NEAR(s.elapsed, 9.999, 1e-5);
    EXPECT_NEAR(s.actualCps, 1000, 1e-3);
}

TEST_F(Worker, ClickLimitOfOneMakesOneClick) {
    const Status s = run_to_end(per_second(10, 1));
    EXPECT_EQ(s.count, 1u);
    EXPECT_EQ(s.message, "Reached 1 clicks");
    EXPECT_EQ(strokes().size(), 1u);
}

struct HoldCase {
    const char* name;
    Config config;
    double min_hold, max_hold;
};

TEST_F(Worker, PressDurations) {
    auto duty = [](double rate, double percent) {
        Config c = per_second(rate, 200);
        c.dutyCycle = percent;
        return c;
    };
    const HoldCase cases[] = {
        {"mouse, duty 50 at 10/s", duty(10, 50), 0.05, 0.05},
        {"mouse, duty 100 is 95 % of the interval", duty(10, 100), 0.095, 0.095},
        {"mouse, duty above 100 is limited", duty(10, 400), 0.095, 0.095},
        {"keys, duty 30", keys(duty(10, 30)), 0.03, 0.03},
        {"keys, natural hold at 10/s", keys(per_second(10, 400)), 0.035, 0.085},
        {"keys, natural hold at 20/s is at most 0.9 I", keys(per_second(20, 200)), 0.035, 0.045},
        {"keys, natural hold at 50/s is exactly 18 ms", keys(per_second(50, 200)), 0.018, 0.018},
        {"keys, natural hold at 1000/s is exactly 1 ms", keys(per_second(1000, 200)), 0.001, 0.001},
        {"keyboard without a key is a mouse run", keys(per_second(10, 50), 0), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        renew();
        run_to_end(c.config);
        const auto st = strokes();
        ASSERT_EQ(st.size(), c.config.clickLimit);
        double lo = 1e9, hi = -1, sum = 0;
        for (const Stroke& s : st) {
            lo = std::min(lo, s.held);
            hi = std::max(hi, s.held);
            sum += s.held;
        }
        EXPECT_GE(lo, c.min_hold - 1e-9);
        EXPECT_LT(hi, c.max_hold + kSpinStep + 1e-9);
        if (c.max_hold - c.min_hold > 0.04) {
            // The natural hold is triangular around 60 ms and spreads over its range.
            EXPECT_NEAR(sum / static_cast<double>(st.size()), 0.06, 0.003);
            EXPECT_LT(lo, 0.045);
            EXPECT_GT(hi, 0.075);
        }
    }
}

TEST_F(Worker, VariationBoundsAgainstTheTrueOrigin) {
    // With the origin known (the run's start instant is taken just before it,
    // and the fake clock does not move in between) every press lies within
    // t0 + (i ± 0.25) I.
    Config c = per_second(10, 1000);
    c.variation = 25;
    const Instant t0 = fake->now();
    run_to_end(c);
    const auto ev = fake->events();
    double low = 1, high = -1;
    for (std::size_t i = 0; i < ev.size(); i += 2) {
        const double off = seconds_between(t0, ev[i].at) - static_cast<double>(i) * 0.05;
        low = std::min(low, off);
        high = std::max(high, off);
    }
    EXPECT_GE(low, -0.025 - 1e-9);  // the first click may be due before t0: made at once
    EXPECT_LT(high, 0.025 + kSpinStep);
    EXPECT_LT(low, -0.02);
    EXPECT_GT(high, 0.02);
}

TEST_F(Worker, MouseDoubleClickHasNoGapAndCountsOnce) {
    Config c = per_second(10, 3);
    c.clickType = ClickType::Double;
    const Status s = run_to_end(c);
    EXPECT_EQ(s.count, 3u);
    const auto ev = fake->events();
    ASSERT_EQ(ev.size(), 12u);
    for (std::size_t i = 0; i < 12; i += 4) EXPECT_EQ(ev[i].at, ev[i + 3].at);
}

TEST_F(Worker, KeyDoubleClickWaitsAGapBetweenItsStrokes) {
    Config c = keys(per_second(2, 300));
    c.clickType = ClickType::Double;
    c.dutyCycle = 10;  // 50 ms hold
    const Status s = run_to_end(c);
    EXPECT_EQ(s.count, 300u);
    const auto ev = fake->events();
    ASSERT_EQ(ev.size(), 1200u);
    double lo = 1, hi = 0;
    for (std::size_t i = 0; i < ev.size(); i += 4) {
        EXPECT_NEAR(seconds_between(ev[i].at, ev[i + 1].at), 0.05, kSpinStep);
        EXPECT_NEAR(seconds_between(ev[i + 2].at, ev[i + 3].at), 0.05, kSpinStep);
        const double gap = seconds_between(ev[i + 1].at, ev[i + 2].at);
        lo = std::min(lo, gap);
        hi = std::max(hi, gap);
    }
    EXPECT_GE(lo, 0.02 - 1e-9);
    EXPECT_LE(hi, 0.05 + kSpinStep);
    EXPECT_GT(hi - lo, 0.015);
}

TEST_F(Worker, DoubleWithACapitalMakesSingleClicks) {
    Config c = per_second(10, 5);
    c.clickType = choice_named<ClickType>("Double");
    run_to_end(c);
    EXPECT_EQ(fake->events().size(), 10u);
}

TEST_F(Worker, ClicksThatFallBehindAreMadeAtOnceAndNoneIsSkipped) {
    // Key double clicks at 50/s take 18 + >=20 + 18 ms, more than the 20 ms interval.
    Config c = keys(per_second(50, 100));
    c.clickType = ClickType::Double;
    const Status s = run_to_end(c);
    EXPECT_EQ(s.count, 100u);
    const auto ev = fake->events();
    ASSERT_EQ(ev.size(), 400u);
    for (std::size_t i = 4; i < ev.size(); i += 4) {
        // Behind schedule: the next click's first press follows the previous
        // release without any wait.
        EXPECT_EQ(ev[i].at, ev[i - 1].at) << i;
    }
}

// Once a run has ended its rate is the overall one: the intervals between
// its first and last press over the time between them (not the clicks over
// the run's elapsed time, nor its last twenty presses).
TEST_F(Worker, AnEndedRunReportsItsOverallRate) {
    struct Case {
        const char* what;
        double rate;
        std::uint64_t clicks;
        double variation;
    };
    const Case cases[] = {
        {"25 clicks at 19.8/s", 19.8, 25, 0},        {"21 clicks at 9.8/s", 9.8, 21, 0},
        {"25 irregular clicks at 10/s", 10, 25, 50}, {"2 clicks at 1/s", 1, 2, 0},
        {"1 click: no interval", 5, 1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        renew();
        Config c = per_second(k.rate, k.clicks);
        c.variation = k.variation;
        const Status s = run_to_end(c);
        const auto ev = fake->events();
        ASSERT_EQ(ev.size(), 2 * k.clicks);
        if (k.clicks < 2) {
            EXPECT_EQ(s.actualCps, 0);
            continue;
        }
        const double span = seconds_between(ev.front().at, ev[ev.size() - 2].at);
        EXPECT_DOUBLE_EQ(s.actualCps, static_cast<double>(k.clicks - 1) / span);
        if (k.variation == 0) {
            EXPECT_NEAR(s.actualCps, k.rate, k.rate * 1e-6);
        }
    }
}

// While a run goes on its rate is measured over its last seconds: by 2 s
// after the start it reads the set rate to three figures at every rate from
// 1 to 10,000 a second, although each press is up to 50 µs late (twenty
// presses at 10,000 a second span 1.9 ms, which 50 µs move by 2.6 %).
TEST_F(Worker, TheMeasuredRateIsTrueToThreeFiguresWithinTwoSeconds) {
    const double rates[] = {1, 9.8, 99.8, 1000, 4321, 10000};
    for (const double rate : rates) {
        SCOPED_TRACE(rate);
        renew();
        const auto stopper = stop_runs_at_end();  // the hook reads these locals
        Jitter late(0x1a7e);
        const Instant start = fake->now();
        double worst = 0;
        int readings = 0;
        fake->on_input = [&](const InputEvent& e) {
            if (e.kind != InputEvent::Press) return;
            if (e.at - start >= std::chrono::seconds(2)) {
                const Status s = engine->status();
                EXPECT_TRUE(s.running);
                worst = std::max(worst, std::abs(s.actualCps - rate) / rate);
                ++readings;
            }
            // The spin that ends the wait for the next press overshoots its
            // due time by up to a step.
            fake->spin_step_ns = 1000 + static_cast<std::int64_t>(late.uniform() * 49'000);
        };
        const double seconds = rate < 5 ? 10 : 4;
        engine->apply_config(per_second(rate, static_cast<std::uint64_t>(rate * seconds)));
        engine->start();
        ASSERT_TRUE(eventually([&] { return !engine->status().running; }));
        ASSERT_TRUE(testing::workers_ended(*engine));
        EXPECT_GT(readings, 0);
        EXPECT_LT(worst, 5e-4) << "not true to three figures";
    }
}

// A stall of seconds (the process stopped) does not make the missed clicks
// at once: after 5 s stalled at 1000/s, the 170 ms that follow see the
// clicks of 170 ms, at the cadence.
TEST_F(Worker, AStallDoesNotFireTheMissedClicksAtOnce) {
    const auto stopper = stop_runs_at_end();  // the hook reads these locals
    int presses = 0;
    std::int64_t woke = 0;
    fake->on_input = [&](const InputEvent& e) {
        if (e.kind == InputEvent::Press && ++presses == 1000) {
            fake->clock_ns += 5'000'000'000;
            woke = fake->clock_ns.load();
        }
    };
    const Status s = run_to_end(per_second(1000, 2000));
    EXPECT_EQ(s.count, 2000u);
    const auto ev = fake->events();
    ASSERT_EQ(ev.size(), 4000u);
    int soon_after = 0;
    for (std::size_t i = 2000; i < ev.size(); i += 2) {
        if (ev[i].at.time_since_epoch().count() < woke + 170'000'000) ++soon_after;
        // At the cadence: no press follows the one before at once.
        if (i > 2000) {
            EXPECT_GE(ev[i].at - ev[i - 2].at, std::chrono::microseconds(999)) << i;
        }
    }
    EXPECT_LE(soon_after, 171);
    EXPECT_GE(soon_after, 169);
}

// Lateness below the catch-up limit keeps the absolute schedule's
// exactness: 200 ms late every second, its clicks made at once, the rate
// over the run is the set rate to 0.01 %.
TEST_F(Worker, OrdinaryLatenessKeepsTheRateOverTheRunExact) {
    const auto stopper = stop_runs_at_end();  // the hook reads these locals
    int presses = 0;
    fake->on_input = [&](const InputEvent& e) {
        if (e.kind == InputEvent::Press && ++presses % 1000 == 0 && presses < 19000) {
            fake->clock_ns += 200'000'000;
        }
    };
    const Status s = run_to_end(per_second(1000, 20000));
    EXPECT_EQ(s.count, 20000u);
    EXPECT_NEAR(s.actualCps, 1000, 1000 * 1e-4);
    const auto ev = fake->events();
    ASSERT_EQ(ev.size(), 40000u);
    EXPECT_NEAR(seconds_between(ev.front().at, ev[ev.size() - 2].at), 19.999, 1e-5) << "a slot was given up";
}

TEST_F(Worker, TimeLimitIsCheckedAfterEachClick) {
    Config c;
    c.rate = 1;
    c.unit = RateUnit::Minute;
    c.cpsOffsetEnabled = false;
    c.timeLimit = 30;
    const Status s = run_to_end(c);
    EXPECT_EQ(s.message, "Time limit reached");
    EXPECT_EQ(s.count, 2u);
    const auto st = strokes();
    ASSERT_EQ(st.size(), 2u);
    EXPECT_NEAR(st[1].pressed, 60, kSpinStep);
    EXPECT_NEAR(s.elapsed, 60, 1e-3);
}

TEST_F(Worker, ClickLimitWinsOverTimeLimitAfterTheSameClick) {
    Config c = per_second(1, 2);
    c.timeLimit = 0.5;
    EXPECT_EQ(run_to_end(c).message, "Reached 2 clicks");
}

// The press reached the target, so the click counts: the count is what
// arrived.
TEST_F(Worker, StopDuringAPressReleasesAndCountsTheClick) {
    Config held = per_second(10, 0);
    held.dutyCycle = 50;
    const std::pair<const char*, Config> cases[] = {
        {"a mouse press held for half the interval", held},
        {"a key's natural hold", keys(per_second(10, 0))},
        {"a key held for a duty cycle", keys(held)},
    };
    for (const auto& [what, config] : cases) {
        SCOPED_TRACE(what);
        renew();
        int presses = 0;
        const auto stopper = stop_runs_at_end();  // the hook reads these locals
        fake->on_input = [&](const InputEvent& e) {
            if (e.kind == InputEvent::Press && ++presses == 4) engine->stop();
        };
        engine->apply_config(config);
        engine->start();
        ASSERT_TRUE(testing::workers_ended(*engine));
        const Status s = engine->status();
        EXPECT_EQ(s.count, 4u) << "the fourth press reached the target";
        EXPECT_EQ(s.message, "Stopped");
        const auto ev = fake->events();
        ASSERT_EQ(ev.size(), 8u);
        EXPECT_EQ(ev.back().kind, InputEvent::Release);
        EXPECT_EQ(fake->tunings_alive(), 0);
    }
}

TEST_F(Worker, StopDuringTheKeyGapEndsWithNothingHeld) {
    Config c = keys(per_second(2, 0));
    c.clickType = ClickType::Double;
    fake->on_input = [&](const InputEvent& e) {
        if (e.kind == InputEvent::Release) engine->stop();  // first release: the gap is next
    };
    engine->apply_config(c);
    engine->start();
    ASSERT_TRUE(testing::workers_ended(*engine));
    const auto ev = fake->events();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(engine->status().count, 1u) << "the first stroke reached the target";
}

TEST_F(Worker, ALateReasonNeverEndsANewerRun) {
    // Run A reaches its limit after a click during which it was stopped and a
    // new run B started: A's reason is dropped and B keeps running.
    Config c = per_second(10, 1);
    std::atomic<bool> claimed{false}, b_started{false};
    const auto stopper = stop_runs_at_end();  // the hook reads these locals
    fake->on_input = [&](const InputEvent& e) {
        if (e.kind == InputEvent::Press && !claimed.exchange(true)) {  // A's first press only
            engine->apply_config(per_second(0.001, 0));                // B: one click, then a long wait
            engine->stop();
            engine->start();
            b_started = true;
        }
    };
    engine->apply_config(c);
    engine->start();
    // After the switch the message is "Stopped" until B's set-up says
    // "Clicking"; A has ended once a single run is left.
    ASSERT_TRUE(eventually(
        [&] { return b_started.load() && fake->tunings_alive() == 1 && engine->status().message == "Clicking"; }));
    const Status s = engine->status();
    EXPECT_TRUE(s.running);
    EXPECT_NE(s.message, "Reached 1 clicks");
}

TEST_F(Worker, ADueTimeBeyondTheClockNeitherFailsNorSpinsAndStaysStoppable) {
    Config c;
    c.rate = 1e-300;  // one click per 3e307 s
    c.unit = RateUnit::Year;
    c.cpsOffsetEnabled = false;
    engine->apply_config(c);
    engine->start();
    ASSERT_TRUE(eventually([&] { return engine->status().count == 1; }));
    const auto spins = fake->spins.load();
    ASSERT_TRUE(eventually([&] { return engine->status().elapsed > 3600; }));  // sleeping in slices
    EXPECT_EQ(fake->spins.load(), spins);
    EXPECT_TRUE(engine->status().running);
    engine->stop();
    EXPECT_TRUE(testing::workers_ended(*engine));
}

TEST_F(Worker, RunMessageComesFromTheInjector) {
    run_to_end(keys(per_second(10, 2)));
    EXPECT_TRUE(fake->last_spec().key);
    // The fake names its key path like the kernel-input path.
    engine->apply_config(keys(per_second(10, 0)));
    engine->start();
    ASSERT_TRUE(eventually([&] { return engine->status().message == messages::kClickingKernel; }));
}

// Where the cursor cannot be read (Wayland), a run with a failsafe on says
// that its failsafes do not work; without one it runs as anywhere.
TEST_F(Worker, RunWithAFailsafeThatCannotWatchSaysSo) {
    fake->cursor_readable = false;
    struct Case {
        bool key, corner, edge;
        std::string_view message;
    };
    const Case cases[] = {
        {false, true, false, messages::kClickingNoFailsafe},     {false, false, true, messages::kClickingNoFailsafe},
        {true, true, true, messages::kClickingKernelNoFailsafe}, {false, false, false, messages::kClicking},
        {true, false, false, messages::kClickingKernel},
    };
    for (const Case& c : cases) {
        Config config = c.key ? keys(per_second(10, 0)) : per_second(10, 0);
        config.failsafeCorner = c.corner;
        config.failsafeEdge = c.edge;
        engine->apply_config(config);
        engine->start();
        EXPECT_TRUE(eventually([&] { return engine->status().message == c.message; })) << c.message;
        EXPECT_TRUE(engine->status().running) << "the run goes on without the failsafes";
        engine->stop();
        EXPECT_TRUE(testing::workers_ended(*engine));
    }
}

// The fake clock's sleeps end on time, so the worker learns the smallest
// margin within the first of the 50 slices of the one-second wait.
TEST_F(Worker, WaitsSleepInSlicesOfAtMostTwentyMillisecondsThenSpinTheLearntMargin) {
    Config c = per_second(1, 2);  // the second click is due a second later
    const auto spins_before = fake->spins.load();
    run_to_end(c);
    EXPECT_EQ(fake->spins.load() - spins_before,
              static_cast<std::uint64_t>(SpinMargin::kFloor / std::chrono::microseconds(1)))
        << "at 1 µs per hint";
    EXPECT_EQ(fake->longest_worker_sleep_ns.load(), 20'000'000) << "a stop must be noticed within 20 ms";
}

}  // namespace
}  // namespace strikeloom
