// Runs at points on the x11 backend, seen at a listener window of a private
// X server: each click lands exactly on its point, in order, and the
// pointer is left on the last one.
#include "x11_engine_fixture.h"

#include <vector>

#include "primary_monitor.h"

namespace strikeloom {
namespace {

using testing::count_of;
using testing::SeenEvent;

class X11Points : public testing::X11EngineTest {
protected:
    void TearDown() override {
        // None means the test added no monitor. The removal goes through control, so it comes
        // before the base class's own teardown.
        if (monitor_ != None) testing::remove_monitor(control, monitor_);
        X11EngineTest::TearDown();
    }
    std::pair<int, int> pointer() {
        Window root = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned int mask = 0;
        XQueryPointer(control, DefaultRootWindow(control), &root, &child, &rx, &ry, &wx, &wy, &mask);
        return {rx, ry};
    }
    // Where each press of button 1 and its release landed, once `clicks` have arrived.
    std::vector<std::pair<int, int>> presses(int clicks) {
        // Waits for releases, not presses, so the last press already has its partner when the
        // pairs are checked below.
        listener->collect_until(seen, [&](const std::vector<SeenEvent>& e) {
            return count_of(e, ButtonRelease, 1) >= clicks;
        });
        listener->collect(seen, 200'000'000);  // nothing more may come
        std::vector<std::pair<int, int>> at;
        for (const SeenEvent& e : seen) {
            if (e.type == ButtonPress) at.emplace_back(e.x_root, e.y_root);
        }
        // Events must alternate press, release. Writing the bound as i + 1 < size keeps an empty
        // list from wrapping the unsigned size, and leaves an odd last event unpaired, so callers
        // check counts themselves.
        for (std::size_t i = 0; i + 1 < seen.size(); i += 2) {
            EXPECT_EQ(seen[i].type, ButtonPress);
            EXPECT_EQ(seen[i + 1].type, ButtonRelease);
            EXPECT_EQ(seen[i + 1].x_root, seen[i].x_root) << "the release lands where the press did";
            EXPECT_EQ(seen[i + 1].y_root, seen[i].y_root);
        }
        return at;
    }

    Atom monitor_ = None;
};

Config at_points(std::vector<ClickPoint> points, double rate, std::uint64_t limit) {
    Config c;
    c.hotkeyVk = 0;
    c.cpsOffsetEnabled = false;
    c.rate = rate;
    c.clickLimit = limit;
    c.clickAt = ClickAt::Points;
    c.points = std::move(points);
    return c;
}

TEST_F(X11Points, FourPointsAtTwoHundredPerSecondLandExactlyInOrder) {
    const std::vector<ClickPoint> points = {{200, 150}, {1700, 90}, {1100, 1000}, {37, 613}};
    const Status s = run_to_end(at_points(points, 200, 8));
    EXPECT_EQ(s.count, 8u);
    EXPECT_EQ(s.message, "Reached 8 clicks");
    std::vector<std::pair<int, int>> want;
    // Eight clicks over four points make two laps, so this also covers the step from the last
    // point back to the first.
    for (int lap = 0; lap < 2; ++lap) {
        for (const ClickPoint& p : points) want.emplace_back(p.x, p.y);
    }
    EXPECT_EQ(presses(8), want);
    // Eight presses and eight releases, with no other event among them.
    EXPECT_EQ(seen.size(), 16u);
    EXPECT_EQ(pointer(), (std::pair<int, int>{37, 613})) << "the pointer stays on the last point";
    EXPECT_EQ(pointer_buttons(), 0u);
}

TEST_F(X11Points, PointsAreCountedFromThePrimaryMonitorsCorner) {
    // With the corner at (100, 50), point (10, 20) becomes (110, 70) on the root window and (700,
    // 500) becomes (800, 550).
    monitor_ = testing::set_primary_monitor(control, "STRIKELOOM-POINTS", 100, 50, 800, 600);
    const Status s = run_to_end(at_points({{10, 20}, {700, 500}}, 100, 2));
    EXPECT_EQ(s.count, 2u);
    EXPECT_EQ(presses(2), (std::vector<std::pair<int, int>>{{110, 70}, {800, 550}}));
}

TEST_F(X11Points, APointInAFailsafeZoneIsRefusedAndNothingIsClicked) {
    // Only the second point is near a corner, 5 pixels from the far edges of a 1920 by 1080
    // screen. The first is fine by itself, so a count of 0 shows that the points are checked
    // before the first click.
    Config c = at_points({{500, 500}, {1915, 1075}}, 200, 4);
    c.failsafeCorner = true;
    const Status s = run_to_end(c);
    EXPECT_EQ(s.count, 0u);
    EXPECT_EQ(s.message, "Point 2 (1915, 1075) lies in a failsafe corner");
    listener->collect(seen, 200'000'000);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(pointer(), (std::pair<int, int>{960, 540})) << "the pointer was not moved";
}

// Scattered clicks at the cursor land around it, and the pointer goes back
// after each; on a primary monitor away from the screen's corner as well.
TEST_F(X11Points, ScatteredClicksAtTheCursorLandAroundItAndThePointerGoesBack) {
    // The plain case goes first because the monitor set in the second pass stays until TearDown.
    for (const bool offset : {false, true}) {
        SCOPED_TRACE(offset ? "primary monitor at 100,50" : "primary monitor at the corner");
        if (offset) monitor_ = testing::set_primary_monitor(control, "STRIKELOOM-SCATTER", 100, 50, 800, 600);
        // These are root coordinates, whichever monitor is primary. If the corner were wrongly
        // added, clicks would centre on (700, 450), far outside the radius.
        XWarpPointer(control, None, DefaultRootWindow(control), 0, 0, 0, 0, 600, 400);
        XSync(control, False);
        // presses() counts what is already in seen, so the first pass's 40 releases would satisfy
        // the second pass at once.
        seen.clear();
        Config c;
        c.hotkeyVk = 0;
        c.cpsOffsetEnabled = false;
        c.rate = 200;
        c.clickLimit = 40;
        c.scatter = true;
        c.scatterRadius = 15;
        const Status s = run_to_end(c);
        ASSERT_EQ(s.count, 40u) << s.message;
        const std::vector<std::pair<int, int>> at = presses(40);
        ASSERT_EQ(at.size(), 40u);
        int away = 0;
        for (const auto& [x, y] : at) {
            // Compares squared distances to stay in integers: (609, 412) gives 81 + 144 = 225 and
            // just passes, (611, 411) gives 242 and fails.
            EXPECT_LE((x - 600) * (x - 600) + (y - 400) * (y - 400), 15 * 15) << x << "," << y;
            away += (x != 600 || y != 400) ? 1 : 0;
        }
        // A scattered click may still fall on the centre pixel, so up to 9 of the 40 are allowed
        // there.
        EXPECT_GT(away, 30) << "the clicks are not scattered";
        EXPECT_EQ(pointer(), (std::pair<int, int>{600, 400})) << "the pointer did not come back";
    }
}

}  // namespace
}  // namespace strikeloom
