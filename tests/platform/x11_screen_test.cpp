// Runs at points against the monitors of a private X server: a point on no
// monitor is refused before any click (X11's 16-bit coordinates would wrap
// it: (40000, 40000) clicked at (0, 0)), measured from the primary
// monitor's corner as the points are.
#include "x11_engine_fixture.h"

#include <vector>

#include "primary_monitor.h"

namespace strikeloom {
namespace {

class X11Screen : public testing::X11EngineTest {
protected:
    void TearDown() override {
        if (monitor_ != None) testing::remove_monitor(control, monitor_);
        X11EngineTest::TearDown();
    }
    static Config at_points(std::vector<ClickPoint> points) {
        Config c = quiet_config();
        c.rate = 100;
        c.clickLimit = 2;
        c.clickAt = ClickAt::Points;
        c.points = std::move(points);
        return c;
    }
    // Where the presses that reached the listener landed.
    std::vector<std::pair<int, int>> presses(int expected) {
        listener->collect_until(seen, [&](const std::vector<testing::SeenEvent>& e) {
            return testing::count_of(e, ButtonRelease, 1) >= expected;
        });
        listener->collect(seen, 200'000'000);  // nothing more may come
        std::vector<std::pair<int, int>> at;
        for (const testing::SeenEvent& e : seen) {
            if (e.type == ButtonPress) at.emplace_back(e.x_root, e.y_root);
        }
        return at;
    }

    Atom monitor_ = None;
};

TEST_F(X11Screen, TheBackendReadsTheMonitorsFromThePrimarysCorner) {
    auto monitors = platform->input().monitors();
    ASSERT_TRUE(monitors);
    ASSERT_EQ(monitors->size(), 1u);
    EXPECT_EQ((*monitors)[0].width, 1920);
    EXPECT_EQ((*monitors)[0].height, 1080);
    EXPECT_EQ((*monitors)[0].x, 0);

    EXPECT_EQ(platform->input().primary_corner(), (ScreenPoint{0, 0}));

    monitor_ = testing::set_primary_monitor(control, "STRIKELOOM-SCREEN", 100, 50, 800, 600);
    // Where the point picker measures from: the same corner as the points.
    EXPECT_EQ(platform->input().primary_corner(), (ScreenPoint{100, 50}));
    monitors = platform->input().monitors();
    ASSERT_TRUE(monitors);
    bool primary = false;
    bool whole = false;
    for (const ScreenRect& m : *monitors) {
        primary = primary || (m.x == 0 && m.y == 0 && m.width == 800 && m.height == 600);
        whole = whole || (m.x == -100 && m.y == -50 && m.width == 1920 && m.height == 1080);
    }
    EXPECT_TRUE(primary) << "the primary monitor at the points' origin";
    EXPECT_TRUE(whole) << "the output's own monitor, from the primary's corner";
}

TEST_F(X11Screen, APointOutsideEveryMonitorIsRefusedAndNothingIsClicked) {
    const std::pair<ClickPoint, const char*> cases[] = {
        {{40000, 40000}, "Point 2 (40000, 40000) is outside the screen"},
        {{70000, 500}, "Point 2 (70000, 500) is outside the screen"},
        {{1920, 500}, "Point 2 (1920, 500) is outside the screen"},
        {{500, -1}, "Point 2 (500, -1) is outside the screen"},
    };
    for (const auto& [point, refusal] : cases) {
        SCOPED_TRACE(refusal);
        const Status s = run_to_end(at_points({{500, 500}, point}));
        EXPECT_EQ(s.count, 0u);
        EXPECT_EQ(s.message, refusal);
    }
    listener->collect(seen, 200'000'000);
    EXPECT_TRUE(seen.empty()) << seen.size() << " events reached the screen";
}

TEST_F(X11Screen, PointsOnTheScreenAreClickedAsCountedFromThePrimary) {
    EXPECT_EQ(run_to_end(at_points({{1919, 1079}, {0, 0}})).count, 2u);
    EXPECT_EQ(presses(2), (std::vector<std::pair<int, int>>{{1919, 1079}, {0, 0}}));
    seen.clear();
    // With the primary monitor at (100, 50), (-100, -50) is the screen's
    // corner, and (1820, 1030) is one past its far corner.
    monitor_ = testing::set_primary_monitor(control, "STRIKELOOM-SCREEN", 100, 50, 800, 600);
    EXPECT_EQ(run_to_end(at_points({{-100, -50}, {1819, 1029}})).count, 2u);
    EXPECT_EQ(presses(2), (std::vector<std::pair<int, int>>{{0, 0}, {1919, 1079}}));
    EXPECT_EQ(run_to_end(at_points({{10, 10}, {1820, 1030}})).message, "Point 2 (1820, 1030) is outside the screen");
}

}  // namespace
}  // namespace strikeloom
