// Runs at points on the fake platform: the pointer goes to the next point in
// turn just before each press, one click per due time, and a run that could
// click somewhere the user did not mean is refused before its first click.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "config/config_json.h"
#include "engine/messages.h"
#include "engine/time_math.h"
#include "support/engine_fixture.h"

namespace strikeloom {
namespace {

using testing::EngineTest;
using testing::InputEvent;

// Plays whole runs on a fake platform and judges each from two records: the final Status, with its
// count and message, and the input events the fake received. at_points builds the configuration,
// the fixture runs it, and expect_outcome or of_kind reads the result. The first tests fix the
// order and timing of moves and presses, the middle ones the runs that must not move the pointer,
// and the last ones the points that get a run refused. ClickPointsInZones adds a cursor at rest,
// so that the failsafe table depends on the points alone.
Config at_points(std::vector<ClickPoint> points, double rate, std::uint64_t limit) {
    Config c;
    c.rate = rate;
    c.cpsOffsetEnabled = false;
    c.clickLimit = limit;
    c.clickAt = ClickAt::Points;
    c.points = std::move(points);
    return c;
}

const std::vector<ClickPoint> kThree = {{100, 200}, {1800, 40}, {960, 1000}};

class ClickPoints : public EngineTest {
protected:
    // The run was refused before its first click with `refusal`, or (for
    // nullptr) made `clicks` clicks.
    void expect_outcome(const Status& s, const char* refusal, std::uint64_t clicks) const {
        // A refusal must leave no trace: the events have to be empty, so even a pointer move sent
        // before the refusal fails the case.
        if (refusal != nullptr) {
            EXPECT_EQ(s.message, refusal);
            EXPECT_EQ(s.count, 0u);
            EXPECT_TRUE(fake->events().empty());
        } else {
            // The message is printed on a mismatch, so a run that was refused unexpectedly shows
            // its reason.
            EXPECT_EQ(s.count, clicks) << s.message;
        }
    }
    std::vector<InputEvent> of_kind(InputEvent::Kind kind) const {
        std::vector<InputEvent> out;
        for (const InputEvent& e : fake->events()) {
            if (e.kind == kind) out.push_back(e);
        }
        return out;
    }
};

TEST_F(ClickPoints, MovesToEachPointInTurnJustBeforeItsPressOnePerDueTime) {
    // Seven clicks over three points go round twice and start again, so the wrap to the first
    // point is covered.
    const Status s = run_to_end(at_points(kThree, 100, 7));
    EXPECT_EQ(s.count, 7u);
    const std::vector<InputEvent> ev = fake->events();
    // Seven clicks of move, press and release make 21 events. This has to stop the test on
    // failure, because the loop indexes up to ev[20].
    ASSERT_EQ(ev.size(), 21u);
    // The first move stands in for the run's origin; the loop also checks that it shares its time
    // with the first press.
    const Instant origin = ev.front().at;
    for (std::size_t click = 0; click < 7; ++click) {
        SCOPED_TRACE(click);
        const InputEvent& move = ev[3 * click];
        const InputEvent& press = ev[3 * click + 1];
        ASSERT_EQ(move.kind, InputEvent::Move);
        ASSERT_EQ(press.kind, InputEvent::Press);
        EXPECT_EQ(ev[3 * click + 2].kind, InputEvent::Release);
        // Click 5, counted from 0, takes kThree[5 % 3], the point (960, 1000).
        const ClickPoint& want = kThree[click % kThree.size()];
        EXPECT_EQ(move.point, (ScreenPoint{want.x, want.y}));
        // At the press's own due time, nothing between the move and the press.
        EXPECT_EQ(move.at, press.at);
        // Measured from the origin and not from the previous click, so small delays that add up
        // would show. At 100 clicks a second, click 6 is due at 0.06 s, give or take 0.2 ms.
        EXPECT_NEAR(seconds_between(origin, press.at), 0.01 * static_cast<double>(click), 2e-4);
    }
    // Nothing moves the pointer back: it stays on the last point.
    EXPECT_EQ(ev.back().kind, InputEvent::Release);
}

TEST_F(ClickPoints, BothStrokesOfADoubleClickLandOnOnePoint) {
    // The limit of 2 counts double clicks, not strokes, so four presses are expected.
    Config c = at_points(kThree, 50, 2);
    c.clickType = ClickType::Double;
    run_to_end(c);
    std::vector<InputEvent::Kind> kinds;
    for (const InputEvent& e : fake->events()) kinds.push_back(e.kind);
    using K = InputEvent::Kind;
    EXPECT_EQ(kinds, (std::vector<K>{K::Move, K::Press, K::Release, K::Press, K::Release, K::Move, K::Press, K::Release,
                                     K::Press, K::Release}));
    const auto moves = of_kind(InputEvent::Move);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1].point, (ScreenPoint{1800, 40}));
}

TEST_F(ClickPoints, OnlyAMouseRunWithClickAtPointsMoves) {
    struct Case {
        const char* name;
        const char* click_at;
        const char* input;
        std::uint32_t key;
    };
    // The points stay in the configuration in each case, so what keeps the pointer still is the
    // mode or the input type, not an empty list. "Points" with a capital must not select the
    // points mode.
    for (const Case& k : {Case{"at the cursor", "cursor", "mouse", 0}, Case{"any other text", "Points", "mouse", 0},
                          Case{"a key run", "points", "keyboard", 0x41}}) {
        SCOPED_TRACE(k.name);
        Config c = at_points(kThree, 100, 3);
        c.clickAt = choice_named<ClickAt>(k.click_at);
        c.inputType = choice_named<InputType>(k.input);
        // A keyboard configuration with key 0 makes a mouse run, which would move here, so the key
        // case needs a real key.
        c.keyVk = k.key;
        // The count shows that the run really clicked; a refused run would also have no moves.
        EXPECT_EQ(run_to_end(c).count, 3u);
        EXPECT_TRUE(of_kind(InputEvent::Move).empty());
    }
}

TEST_F(ClickPoints, AMouseRunAtPointsWithoutAPointIsRefusedAtStart) {
    // start is called directly and the status read straight after it, so the refusal must already
    // be visible when start returns.
    engine->apply_config(at_points({}, 100, 3));
    engine->start();
    const Status s = engine->status();
    EXPECT_FALSE(s.running);
    EXPECT_EQ(s.message, messages::kNoPoints);
    EXPECT_TRUE(fake->events().empty());
}

TEST_F(ClickPoints, AnInjectorThatCannotPlaceThePointerEndsTheRunBeforeAnyPress) {
    fake->injectors_move = false;
    const Status s = run_to_end(at_points(kThree, 100, 3));
    EXPECT_EQ(s.message, messages::kCannotMovePointer);
    EXPECT_EQ(s.count, 0u);
    EXPECT_TRUE(fake->events().empty());
}

// A point on no monitor is refused before any click, on the monitors the
// platform reads (here two: 1920 x 1080, and 1280 x 1024 to its left, a
// little lower) and, where it reads none, beyond the 16 bits a screen's
// coordinates have (X11 wraps 40000 to -25536).
TEST_F(ClickPoints, APointOutsideEveryMonitorIsRefusedBeforeTheFirstClick) {
    // Each rectangle is left, top, width, height, with the far sides exclusive. The left monitor
    // covers x from -1280 to -1 and y from 56 to 1079, so at x = -100 both y = 40 and y = 1080
    // miss it, though the primary monitor has rows at both heights.
    const std::vector<ScreenRect> two = {{0, 0, 1920, 1080}, {-1280, 56, 1280, 1024}};
    struct Case {
        const char* name;
        std::optional<std::vector<ScreenRect>> monitors;
        ClickPoint point;
        const char* refusal;  // nullptr: the run clicks
    };
    const Case cases[] = {
        {"far out", two, {40000, 40000}, "Point 2 (40000, 40000) is outside the screen"},
        {"past the right edge", two, {1920, 500}, "Point 2 (1920, 500) is outside the screen"},
        {"the last pixel", two, {1919, 1079}, nullptr},
        {"on the left monitor", two, {-1280, 1079}, nullptr},
        {"above the left monitor", two, {-100, 40}, "Point 2 (-100, 40) is outside the screen"},
        {"below the left monitor", two, {-100, 1080}, "Point 2 (-100, 1080) is outside the screen"},
        {"no screen read: wraps at 16 bits",
         std::nullopt,
         {40000, 40000},
         "Point 2 (40000, 40000) is outside the screen"},
        {"no screen read: 70000 across", std::nullopt, {70000, 500}, "Point 2 (70000, 500) is outside the screen"},
        {"no screen read: the farthest pixel", std::nullopt, {32767, -32767}, nullptr},
        {"no screen read: one beyond", std::nullopt, {0, -32768}, "Point 2 (0, -32768) is outside the screen"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case gets its own platform, since expect_outcome looks at the whole event record.
        renew([&](testing::FakePlatform& f) { f.screen = k.monitors; });
        // The point under test is the second of three and the first is good, so a check made only
        // when a point's turn comes would let one click through and fail. Four clicks visit all
        // three points and wrap. Messages number points from 1.
        expect_outcome(run_to_end(at_points({{500, 500}, k.point, {600, 600}}, 100, 4)), k.refusal, 4);
    }
}

struct ZoneCase {
    const char* name;
    ClickPoint point;
    bool corner;
    bool edge;
    const char* refusal;  // nullptr: the run clicks
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

class ClickPointsInZones : public ClickPoints, public ::testing::WithParamInterface<ZoneCase> {
protected:
    // The cursor reading is constant and does not follow the run's moves, so no failsafe can be
    // set off by the pointer itself during a run.
    void prepare(testing::FakePlatform& f) override {
        // The real cursor rests in the middle of a 1920 x 1080 primary monitor.
        f.cursor = [] { return std::optional<CursorSample>(CursorSample{960, 540, 1920, 1080}); };
    }
};

TEST_P(ClickPointsInZones, APointWhereAFailsafeWouldStopIsRefusedBeforeTheFirstClick) {
    const ZoneCase& k = GetParam();
    Config c = at_points({{500, 500}, k.point}, 100, 4);
    c.failsafeCorner = k.corner;
    c.failsafeEdge = k.edge;
    expect_outcome(run_to_end(c), k.refusal, 4);
}

// The zone limits are tried from both sides: (4, 8) is in the corner, (9, 8) on the same row is
// not. With both failsafes on, (0, 0) must be reported as a corner, so that check takes precedence
// over the edge. Tests are named by index because GoogleTest names cannot hold the spaces and
// punctuation of the case names.
INSTANTIATE_TEST_SUITE_P(
    Table, ClickPointsInZones,
    ::testing::Values(
        ZoneCase{"top-left corner", {4, 8}, true, false, "Point 2 (4, 8) lies in a failsafe corner"},
        ZoneCase{"bottom-right corner", {1912, 1072}, true, false, "Point 2 (1912, 1072) lies in a failsafe corner"},
        ZoneCase{"just out of the corner", {9, 8}, true, false, nullptr},
        ZoneCase{"corner with the corner failsafe off", {0, 0}, false, false, nullptr},
        ZoneCase{"left edge", {2, 500}, false, true, "Point 2 (2, 500) lies in a failsafe edge"},
        ZoneCase{"bottom edge", {700, 1078}, false, true, "Point 2 (700, 1078) lies in a failsafe edge"},
        ZoneCase{"edge with the edge failsafe off", {2, 500}, true, false, nullptr},
        ZoneCase{"on another monitor, past the edge",
                 {-300, 500},
                 false,
                 true,
                 "Point 2 (-300, 500) lies in a failsafe edge"},
        ZoneCase{"a corner is also at an edge", {0, 0}, true, true, "Point 2 (0, 0) lies in a failsafe corner"}),
    [](const ::testing::TestParamInfo<ZoneCase>& param) { return "case_" + std::to_string(param.index); });

}  // namespace
}  // namespace strikeloom
