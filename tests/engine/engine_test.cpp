#include <cmath>

#include "engine/messages.h"
#include "support/engine_fixture.h"

namespace strikeloom {
namespace {

using testing::EngineTest;
using testing::eventually;

// Workers are parked: these tests look at the engine's own state machine.
class EngineControl : public EngineTest {
protected:
    void prepare(testing::FakePlatform& f) override { f.park_workers = true; }
    Config with_rate(double r) {
        Config c;
        c.rate = r;
        return c;
    }
};

TEST_F(EngineControl, FreshEngineReportsReadyAndTheInitialCadence) {
    const Status s = engine->status();
    EXPECT_FALSE(s.running);
    EXPECT_EQ(s.count, 0u);
    EXPECT_EQ(s.elapsed, 0);
    EXPECT_EQ(s.actualCps, 0);
    EXPECT_DOUBLE_EQ(s.targetCps, 9.8);
    EXPECT_DOUBLE_EQ(s.intervalMs, 1000 / 9.8);
    EXPECT_EQ(s.message, "Ready");
}

TEST_F(EngineControl, StartWithoutValidIntervalIsRefusedAndReportsZeroCadence) {
    for (const Config& c : {with_rate(0), with_rate(0.1), [] {
                                Config d;
                                d.rateMode = RateMode::Delay;
                                d.delayMs = 0;
                                return d;
                            }()}) {
        engine->apply_config(c);
        engine->start();
        const Status s = engine->status();
        EXPECT_FALSE(s.running);
        EXPECT_EQ(s.message, "Rate must be greater than 0");
        EXPECT_EQ(s.targetCps, 0);
        EXPECT_EQ(s.intervalMs, 0);
    }
    Config slow = with_rate(0.1);
    slow.cpsOffsetEnabled = false;
    engine->apply_config(slow);
    engine->start();
    EXPECT_TRUE(engine->status().running);
    EXPECT_DOUBLE_EQ(engine->status().intervalMs, 10000);
}

TEST_F(EngineControl, ShortestDelayGivesTenThousandPerSecond) {
    Config c;
    c.rateMode = RateMode::Delay;
    c.delayMs = 0.05;
    engine->apply_config(c);
    EXPECT_DOUBLE_EQ(engine->status().targetCps, 10000);
    EXPECT_DOUBLE_EQ(engine->status().intervalMs, 0.1);
}

TEST_F(EngineControl, StartWhileRunningWithAnInvalidConfigurationOnlyReplacesTheMessage) {
    engine->start();
    const auto generation_runs = fake->threads_started.load();
    engine->apply_config(with_rate(0));
    engine->start();
    const Status s = engine->status();
    EXPECT_TRUE(s.running);
    EXPECT_EQ(s.message, "Rate must be greater than 0");
    EXPECT_EQ(fake->threads_started.load(), generation_runs);
}

TEST_F(EngineControl, OnlyOneRunAtATime) {
    engine->start();
    engine->start();
    engine->toggle();  // stops
    engine->toggle();  // starts again
    EXPECT_TRUE(engine->status().running);
    EXPECT_EQ(fake->threads_started.load(), 2);  // two workers: the engine starts no other thread
}

TEST_F(EngineControl, StopIsIdempotentAndKeepsItsMessage) {
    engine->stop();
    EXPECT_EQ(engine->status().message, "Ready");
    engine->start();
    engine->stop();
    EXPECT_EQ(engine->status().message, "Stopped");
    EXPECT_FALSE(engine->status().running);
    engine->apply_config(with_rate(0));
    engine->start();  // refused: the message changes, the state does not
    engine->stop();
    EXPECT_EQ(engine->status().message, "Rate must be greater than 0");
}

TEST_F(EngineControl, AppliedConfigurationShowsAtOnceInTheSnapshot) {
    engine->start();
    engine->apply_config(with_rate(20));
    const Status s = engine->status();
    EXPECT_TRUE(s.running);
    EXPECT_DOUBLE_EQ(s.targetCps, 19.8);
}

TEST_F(EngineControl, AThreadThatCannotBeCreatedLeavesTheEngineIdleAndSaysSo) {
    fake->refuse_threads = true;
    engine->start();
    Status s = engine->status();
    EXPECT_FALSE(s.running);
    EXPECT_EQ(s.message, messages::kNoWorkerThread);
    fake->refuse_threads = false;
    engine->start();
    s = engine->status();
    EXPECT_TRUE(s.running);
}

// start, stop, start (click limit 1) in a burst: the first run's worker is
// scheduled only after the second run has made its click and ended. Its
// set-up must then do nothing, or the engine ends idle with no click and
// "Clicking".
TEST_F(EngineControl, ARunStoppedBeforeItsSetUpLeavesTheNewerRunsFiguresAlone) {
    engine->start();  // run A, parked
    engine->stop();
    Config one;
    one.clickLimit = 1;
    engine->apply_config(one);
    engine->start();  // run B, parked
    fake->release_parked_worker(1);
    ASSERT_TRUE(eventually([&] { return !engine->status().running; }));
    fake->release_parked_worker(0);
    ASSERT_TRUE(testing::workers_ended(*engine));
    const Status s = engine->status();
    EXPECT_FALSE(s.running);
    EXPECT_EQ(s.count, 1u);
    EXPECT_EQ(s.message, "Reached 1 clicks");
    EXPECT_EQ(fake->events().size(), 2u) << "run A clicked";
}

// Toggled far faster than threads are scheduled: the runs that were stopped
// before their thread ran open nothing, and the threads alive stay bounded,
// while the last run still clicks.
TEST_F(EngineControl, AToggleStormNeitherPilesUpThreadsNorOpensStaleRuns) {
    for (int i = 0; i < 10'001; ++i) engine->toggle();
    EXPECT_LE(fake->threads_started.load(), Engine::kMaxWorkers);
    fake->release_parked_workers();
    ASSERT_TRUE(eventually([&] { return engine->status().count > 0; }));
    engine->stop();
    ASSERT_TRUE(testing::workers_ended(*engine));
    EXPECT_EQ(fake->injectors_built.load(), 1);
}

TEST_F(EngineControl, ElapsedIsLiveFromTheRunStartWhileRunning) {
    // A parked worker never sets the run's start instant: the stored time shows.
    engine->start();
    EXPECT_EQ(engine->status().elapsed, 0);
}

// With a real (fake-clock) worker.
class EngineRuns : public EngineTest {};

TEST_F(EngineRuns, AStoppedEngineKeepsTheLastRunsFigures) {
    Config c;
    c.rate = 100;
    c.cpsOffsetEnabled = false;
    engine->apply_config(c);
    engine->start();
    ASSERT_TRUE(eventually([&] { return engine->status().count >= 50; }));
    engine->stop();
    ASSERT_TRUE(testing::workers_ended(*engine));
    const Status stopped = engine->status();
    EXPECT_EQ(stopped.message, "Stopped");
    EXPECT_GE(stopped.count, 50u);
    EXPECT_NEAR(stopped.actualCps, 100, 1e-6);
    // The 50th click is due 0.49 s after the first; the stop may come at
    // that very instant (it did under Wine beside a load, one run in a
    // hundred), so the run lasted at least that long.
    EXPECT_GE(stopped.elapsed, 0.49);
    fake->clock_ns += 60'000'000'000;  // a minute later, nothing has moved
    EXPECT_EQ(engine->status().count, stopped.count);
    EXPECT_EQ(engine->status().elapsed, stopped.elapsed);
}

TEST_F(EngineRuns, ElapsedIsLiveWhileRunning) {
    Config c;
    c.rate = 1;
    c.unit = RateUnit::Hour;  // one click, then an hour's wait in 20 ms slices
    engine->apply_config(c);
    engine->start();
    ASSERT_TRUE(eventually([&] { return engine->status().elapsed > 60; }));
    EXPECT_TRUE(engine->status().running);
    EXPECT_EQ(engine->status().message, "Clicking");
}

}  // namespace
}  // namespace strikeloom
