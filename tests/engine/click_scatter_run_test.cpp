// Runs with scattered clicks on the fake platform, whose pointer goes where
// the run moves it: at the cursor each click lands around it and the pointer
// goes back after the click, unless the user moved it meanwhile; at points
// around each point in turn; never in a failsafe's band; the same targets
// from the same seed; key runs are not scattered.
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "engine/safety.h"
#include "support/engine_fixture.h"

namespace strikeloom {
namespace {

using testing::EngineTest;
using testing::FakePlatform;
using testing::InputEvent;

// Plays scattered runs against a simulated pointer that closes the loop: the run's moves set it,
// and the run's cursor readings return it. A test may also have a user move the pointer at each
// press. After the run, clicks_of replays the recorded events to find where each press landed and
// how often the pointer went home, and the tests check those targets against the radius, the
// rectangle, the failsafe bands or a second run. The pointer has to be placed before a run starts,
// because at the cursor that position is the centre of the scatter.
constexpr std::int64_t kWidth = 1280;
constexpr std::int64_t kHeight = 1024;

// At 200 clicks a second a run of 200 takes about a second, and the click limit ends it. A radius
// of 0 is passed by the test that scatters in a rectangle instead.
Config scattered(std::uint64_t clicks, double radius) {
    Config c;
    c.rate = 200;
    c.cpsOffsetEnabled = false;
    c.clickLimit = clicks;
    c.scatter = true;
    c.scatterRadius = radius;
    return c;
}

// A pointer that the run's moves place and the test can move as a user.
struct Pointer {
    // Guards the position, which the platform callbacks use during a run and the test body sets
    // before it and reads after it.
    std::mutex mutex;
    ScreenPoint at;
    void set(ScreenPoint p) {
        const std::lock_guard lock(mutex);
        at = p;
    }
    CursorSample sample() {
        const std::lock_guard lock(mutex);
        return {at.x, at.y, kWidth, kHeight};
    }
};

class ScatteredRun : public EngineTest {
protected:
    void prepare(FakePlatform& f) override {
        f.screen = std::vector<ScreenRect>{{0, 0, kWidth, kHeight}};
        f.cursor = [this] { return std::optional<CursorSample>(pointer.sample()); };
        f.on_input = [this](const InputEvent& e) {
            // Order matters: a move is applied when it is sent, so the reading that follows a
            // click shows the run's own target unless the user's jump below replaced it.
            if (e.kind == InputEvent::Move) pointer.set(e.point);
            // The jump happens at the press, before the release, so by the time the run could go
            // back the pointer is no longer where the run had put it.
            if (e.kind == InputEvent::Press && user_moves_to) pointer.set(*user_moves_to);
        };
    }

    // The click targets of a run: where each press landed.
    struct Clicks {
        std::vector<ScreenPoint> pressed_at;
        int moves_back = 0;
    };
    // Follows the recorded moves from home: Move (505, 398), Press, Release, Move (500, 400) with
    // home (500, 400) gives one press at (505, 398) and one move back. A user's jump is not an
    // event, so a press without a move of its own is placed at the last recorded move.
    Clicks clicks_of(const std::vector<InputEvent>& events, ScreenPoint home) const {
        Clicks out;
        ScreenPoint where = home;
        bool after_release = false;
        for (const InputEvent& e : events) {
            if (e.kind == InputEvent::Move) {
                if (after_release && e.point == home) ++out.moves_back;
                where = e.point;
            }
            if (e.kind == InputEvent::Press) out.pressed_at.push_back(where);
            // True for just the one event after a release, so a move home counts as going back
            // only when it directly follows the click.
            after_release = e.kind == InputEvent::Release;
        }
        return out;
    }

    // The callbacks set in prepare reach this through the fixture, so it must outlive any run that
    // still uses them.
    Pointer pointer;
    std::optional<ScreenPoint> user_moves_to;
};

TEST_F(ScatteredRun, AtTheCursorEachClickLandsAroundItAndThePointerGoesBack) {
    const ScreenPoint home{500, 400};
    pointer.set(home);
    const auto stopper = stop_runs_at_end();
    const Status s = run_to_end(scattered(200, 12));
    ASSERT_EQ(s.count, 200u) << s.message;
    const Clicks clicks = clicks_of(fake->events(), home);
    ASSERT_EQ(clicks.pressed_at.size(), 200u);
    std::set<std::pair<std::int64_t, std::int64_t>> distinct;
    for (const ScreenPoint& p : clicks.pressed_at) {
        const std::int64_t dx = p.x - home.x;
        const std::int64_t dy = p.y - home.y;
        // Compared as squares to stay in whole numbers: an offset of (8, 8) gives 128 and is
        // inside 144, (9, 8) gives 145 and is outside.
        ASSERT_LE(dx * dx + dy * dy, 12 * 12) << p.x << "," << p.y;
        distinct.insert({p.x, p.y});
    }
    // A disc of radius 12 holds about 440 whole pixels, so some of 200 clicks may well coincide;
    // more than 100 different targets shows a spread without asking for no repeats.
    EXPECT_GT(distinct.size(), 100u) << "the clicks are not scattered";
    // Every click that left the cursor came back (a draw of the centre
    // itself needs no move).
    const auto away = static_cast<int>(std::count_if(clicks.pressed_at.begin(), clicks.pressed_at.end(),
                                                     [&](const ScreenPoint& p) { return !(p == home); }));
    EXPECT_EQ(clicks.moves_back, away);
    // The last click has to be taken back too, before the run ends.
    EXPECT_EQ(pointer.sample().x, home.x);
    EXPECT_EQ(pointer.sample().y, home.y);
}

TEST_F(ScatteredRun, APointerTheUserMovedStaysWhereTheUserPutIt) {
    pointer.set({500, 400});
    user_moves_to = ScreenPoint{900, 300};
    const auto stopper = stop_runs_at_end();
    const Status s = run_to_end(scattered(20, 5));
    ASSERT_EQ(s.count, 20u) << s.message;
    const Clicks clicks = clicks_of(fake->events(), {500, 400});
    EXPECT_EQ(clicks.moves_back, 0);
    // From the second click on, around where the user put the pointer.
    for (std::size_t i = 1; i < clicks.pressed_at.size(); ++i) {
        const ScreenPoint& p = clicks.pressed_at[i];
        EXPECT_LE((p.x - 900) * (p.x - 900) + (p.y - 300) * (p.y - 300), 25) << i;
    }
}

TEST_F(ScatteredRun, NeverLandsInTheBandOfAFailsafeThatIsOn) {
    struct Case {
        const char* name;
        ScreenPoint home;
        bool corner, edge;
    };
    // Each home lies outside the bands, so the run can go on, but a radius of 30 reaches into them
    // and past the screen: from (12, 12) a target could fall at x = -18.
    const Case cases[] = {
        {"near a corner", {12, 12}, true, false},
        {"near the bottom edge", {640, kHeight - 6}, false, true},
        {"near the right edge and corner", {kWidth - 12, kHeight - 12}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renew();
        pointer.set(c.home);
        const auto stopper = stop_runs_at_end();
        Config config = scattered(100, 30);
        config.failsafeCorner = c.corner;
        config.failsafeEdge = c.edge;
        const Status s = run_to_end(config);
        // The full count shows that the run neither stopped at a band nor gave up clicks to avoid
        // one.
        ASSERT_EQ(s.count, 100u) << s.message;
        for (const ScreenPoint& p : clicks_of(fake->events(), c.home).pressed_at) {
            const CursorSample at{p.x, p.y, kWidth, kHeight};
            // The outer parentheses keep the commas in the braces from splitting the macro's
            // argument.
            ASSERT_TRUE((ScreenRect{0, 0, kWidth, kHeight}.holds(p))) << p.x << "," << p.y;
            ASSERT_FALSE(c.corner && cursor_in_corner(at)) << p.x << "," << p.y;
            ASSERT_FALSE(c.edge && cursor_at_edge(at)) << p.x << "," << p.y;
        }
    }
}

TEST_F(ScatteredRun, TheSameSeedScattersTheSameWay) {
    const auto targets = [&](std::uint64_t seed) {
        renew([seed](FakePlatform& f) { f.seed = seed; });
        pointer.set({600, 600});
        const auto stopper = stop_runs_at_end();
        Config config = scattered(30, 0);
        config.scatterShape = ScatterShape::Rectangle;
        config.scatterWidth = 60;
        config.scatterHeight = 8;
        run_to_end(config);
        std::vector<ScreenPoint> out = clicks_of(fake->events(), {600, 600}).pressed_at;
        for (const ScreenPoint& p : out) {
            // An EXPECT, because an ASSERT cannot be used in a lambda that returns a value. The
            // rectangle is half open: 60 wide around 600 gives x from 570 to 629, 8 high gives y
            // from 596 to 603.
            EXPECT_TRUE(p.x >= 570 && p.x < 630 && p.y >= 596 && p.y < 604) << p.x << "," << p.y;
        }
        return out;
    };
    const std::vector<ScreenPoint> first = targets(7);
    EXPECT_EQ(targets(7), first);
    // Also rules out an empty result, since two empty lists would pass the comparison above but
    // not this one.
    EXPECT_NE(targets(8), first);
}

TEST_F(ScatteredRun, AtPointsAroundEachPointInTurnWithoutGoingBack) {
    // Far from both points, so a return to the starting place would show up as an extra move.
    pointer.set({5, 5});
    const auto stopper = stop_runs_at_end();
    Config config = scattered(6, 4);
    config.clickAt = ClickAt::Points;
    config.points = {{100, 200}, {700, 500}};
    const Status s = run_to_end(config);
    ASSERT_EQ(s.count, 6u) << s.message;
    const std::vector<InputEvent> events = fake->events();
    int moves = 0;
    for (const InputEvent& e : events) moves += e.kind == InputEvent::Move ? 1 : 0;
    // The points are much farther apart than the radius of 4, so every click needs its move, even
    // one that draws the exact centre.
    EXPECT_EQ(moves, 6) << "one move a click, none back";
    const Clicks clicks = clicks_of(events, {5, 5});
    for (std::size_t i = 0; i < clicks.pressed_at.size(); ++i) {
        const ClickPoint centre = config.points[i % 2];
        const ScreenPoint& p = clicks.pressed_at[i];
        EXPECT_LE((p.x - centre.x) * (p.x - centre.x) + (p.y - centre.y) * (p.y - centre.y), 16) << i;
    }
}

TEST_F(ScatteredRun, KeyRunsAndRunsWithTheScatterOffDoNotMoveThePointer) {
    // Scatter stays on here, so the input type alone must keep the pointer still; the other
    // configuration is a mouse run with just the switch off.
    Config key = scattered(5, 20);
    key.inputType = InputType::Keyboard;
    key.keyVk = 0x41;
    Config off = scattered(5, 20);
    off.scatter = false;
    for (const Config& config : {key, off}) {
        renew();
        pointer.set({500, 500});
        const auto stopper = stop_runs_at_end();
        ASSERT_EQ(run_to_end(config).count, 5u);
        for (const InputEvent& e : fake->events()) EXPECT_NE(e.kind, InputEvent::Move);
    }
}

}  // namespace
}  // namespace strikeloom
