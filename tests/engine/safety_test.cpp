#include "engine/safety.h"

#include <limits>

#include "support/engine_fixture.h"

namespace strikeloom {
namespace {

struct CursorCase {
    std::int64_t x, y;
    bool corner, edge;
};

TEST(Failsafes, ZonesOnA1920By1080PrimaryMonitor) {
    const CursorCase cases[] = {
        {0, 0, true, true},
        {2, 2, true, true},
        {8, 8, true, false},
        {9, 8, false, false},
        {1912, 1072, true, false},
        {1911, 1079, false, true},
        {2, 500, false, true},
        {3, 500, false, false},
        {1918, 500, false, true},
        {1917, 500, false, false},
        {500, 1078, false, true},
        {500, 1077, false, false},
        // Other monitors: left of / above the primary one, or beyond it.
        {-1, 500, false, true},
        {500, -300, false, true},
        {2500, 500, false, true},
        {-40, -40, true, true},
        {2500, 1500, true, true},
        {-40, 500, false, true},
    };
    for (const auto& c : cases) {
        const CursorSample s{c.x, c.y, 1920, 1080};
        EXPECT_EQ(cursor_in_corner(s), c.corner) << c.x << "," << c.y;
        EXPECT_EQ(cursor_at_edge(s), c.edge) << c.x << "," << c.y;
    }
}

class Probe final : public CursorProbe {
public:
    std::optional<CursorSample> next;
    int samples = 0;
    std::optional<CursorSample> sample() override {
        ++samples;
        return next;
    }
};

TEST(Failsafes, CornerIsCheckedFirstAndAnUnreadableCursorSkipsTheCheck) {
    Probe p;
    p.next = CursorSample{0, 0, 1920, 1080};
    EXPECT_EQ(cursor_stop(p, true, true), "Failsafe: cursor in corner");
    EXPECT_EQ(cursor_stop(p, false, true), "Failsafe: cursor at edge");
    EXPECT_EQ(cursor_stop(p, false, false), std::nullopt);
    p.next.reset();
    p.samples = 0;
    EXPECT_EQ(cursor_stop(p, true, true), std::nullopt);
    EXPECT_EQ(p.samples, 2);  // each check samples afresh
}

TEST(Limits, ClickLimitThenTimeLimit) {
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(limit_stop(0, 0, kMax, 1e9), std::nullopt);  // 0 - 1 wraps: never
    EXPECT_EQ(limit_stop(100, 0, 99, 0), std::nullopt);
    EXPECT_EQ(limit_stop(100, 0, 100, 0), "Reached 100 clicks");
    EXPECT_EQ(limit_stop(kMax, 0, kMax, 0), "Reached 18446744073709551615 clicks");
    EXPECT_EQ(limit_stop(0, 30, 5, 29.999), std::nullopt);
    EXPECT_EQ(limit_stop(0, 30, 5, 30), "Time limit reached");
    EXPECT_EQ(limit_stop(0, -1, 5, 1e9), std::nullopt);
    EXPECT_EQ(limit_stop(5, 30, 5, 40), "Reached 5 clicks");
}

using testing::EngineTest;
using testing::eventually;

class FailsafeRuns : public EngineTest {
protected:
    // 100 clicks a second (10 ms slots) with these failsafes and limit.
    static Config every_10ms(bool corner, bool edge, std::uint64_t limit) {
        Config c;
        c.rate = 100;
        c.cpsOffsetEnabled = false;
        c.failsafeCorner = corner;
        c.failsafeEdge = edge;
        c.clickLimit = limit;
        return c;
    }
};

TEST_F(FailsafeRuns, ACursorInAZoneEndsTheRunBeforeTheNextClick) {
    std::atomic<int> samples{0};
    // The cursor reaches the corner on the fourth pass (two samples a pass).
    fake->cursor = [&]() -> std::optional<CursorSample> {
        const int n = ++samples;
        if (n > 6) return CursorSample{1919, 0, 1920, 1080};
        return CursorSample{900, 500, 1920, 1080};
    };
    Config c;
    c.failsafeCorner = true;
    c.failsafeEdge = true;
    const Status s = run_to_end(c);
    EXPECT_EQ(s.message, "Failsafe: cursor in corner");
    EXPECT_EQ(s.count, 3u);
    EXPECT_FALSE(s.running);
    engine->stop();  // a later stop changes nothing
    EXPECT_EQ(engine->status().message, "Failsafe: cursor in corner");
}

// The cursor is thrown into a zone while the run waits for a click's due
// time: the run ends before that click, so no click lands in the zone.
TEST_F(FailsafeRuns, ACursorThrownIntoAZoneDuringTheWaitGetsNoClick) {
    struct Case {
        const char* what;
        bool corner, edge;
        CursorSample thrown;
        const char* reason;
    };
    const Case cases[] = {
        {"corner", true, false, {0, 0, 1920, 1080}, "Failsafe: cursor in corner"},
        {"edge", false, true, {960, 1079, 1920, 1080}, "Failsafe: cursor at edge"},
        {"both, in the corner", true, true, {1919, 1079, 1920, 1080}, "Failsafe: cursor in corner"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        renew();
        const Instant t0 = fake->now();
        // 20 clicks a second: due at 0, 50, 100 and 150 ms; thrown at 125 ms.
        const Instant thrown_at = t0 + std::chrono::milliseconds(125);
        fake->cursor = [&]() -> std::optional<CursorSample> {
            if (fake->now() >= thrown_at) return k.thrown;
            return CursorSample{900, 500, 1920, 1080};
        };
        Config c;
        c.rate = 20;
        c.cpsOffsetEnabled = false;
        c.failsafeCorner = k.corner;
        c.failsafeEdge = k.edge;
        const Status s = run_to_end(c);
        EXPECT_EQ(s.message, k.reason);
        EXPECT_EQ(s.count, 3u);
        for (const auto& e : fake->events()) EXPECT_LT(e.at, thrown_at) << "a click landed in the zone";
    }
}

TEST_F(FailsafeRuns, AnUnreadableCursorNeverStopsTheRun) {
    fake->cursor = [] { return std::optional<CursorSample>(); };
    Config c;
    c.failsafeCorner = c.failsafeEdge = true;
    c.clickLimit = 50;
    EXPECT_EQ(run_to_end(c).message, "Reached 50 clicks");
}

// The display refuses the run's cursor probe three times (its client slots
// are full): with a failsafe on, no click is made until the cursor can be
// watched. The slots of that time pass unused, with no burst afterwards,
// and the probe is tried again at most every 100 ms.
TEST_F(FailsafeRuns, ACursorThatCannotBeWatchedMakesNoClickUntilItCan) {
    fake->refuse_cursor_probes = 3;
    fake->cursor = [] { return CursorSample{0, 0, 1920, 1080}; };  // in the corner
    const Instant t0 = fake->now();
    const Status s = run_to_end(every_10ms(false, true, 50));
    EXPECT_EQ(s.message, "Failsafe: cursor at edge");
    EXPECT_EQ(s.count, 0u);
    EXPECT_TRUE(fake->events().empty()) << "clicked with the cursor unwatched";

    const auto attempts = fake->probe_attempts();
    ASSERT_EQ(attempts.size(), 4u);
    EXPECT_EQ(attempts[0], t0);
    for (std::size_t i = 1; i < attempts.size(); ++i) {
        EXPECT_EQ(attempts[i] - attempts[i - 1], std::chrono::milliseconds(100)) << i;
    }
}

TEST_F(FailsafeRuns, SlotsWithoutAWatchedCursorPassUnusedAndTheCountHasOnlyRealClicks) {
    fake->refuse_cursor_probes = 2;
    fake->cursor = [] { return CursorSample{900, 500, 1920, 1080}; };
    const Instant t0 = fake->now();
    const Status s = run_to_end(every_10ms(true, false, 5));
    EXPECT_EQ(s.message, "Reached 5 clicks");
    EXPECT_EQ(s.count, 5u);
    const auto ev = fake->events();
    ASSERT_EQ(ev.size(), 10u);
    // Opened on the third try, at 200 ms, as the slot of that instant is
    // due: it is the first click, and the clicks keep to the 10 ms slots of
    // the schedule.
    for (std::size_t i = 0; i < ev.size(); i += 2) {
        const auto due = std::chrono::milliseconds(200 + 10 * static_cast<int>(i / 2));
        EXPECT_GE(ev[i].at - t0, due) << i;
        EXPECT_LT(ev[i].at - t0, due + std::chrono::microseconds(1)) << i;
    }
}

}  // namespace
}  // namespace strikeloom
