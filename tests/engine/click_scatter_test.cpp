// Scattered clicks: every pixel of the area as likely, none in a failsafe's
// band or off the monitors, the same targets from the same seed.
#include "engine/click_scatter.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "engine/safety.h"

namespace strikeloom {
namespace {

// A fixed seed repeats the same draws on each run, so the counts and tolerances below give the
// same verdict every time.
constexpr std::uint64_t kSeed = 0x5ca77e4;

TEST(ScatterAreaTest, TakesWholePixelsWithinReason) {
    struct Case {
        bool on;
        bool rectangle;
        double radius, width, height;
        ScatterArea want;
    };
    // An area that comes down to one pixel or none turns itself off: radius 0.4 becomes 0, and 1x1
    // and 30x0 leave nothing to choose between. 30x1 stays on, since one side longer than a pixel
    // is enough. A radius below zero becomes 0, and a huge one is cut to kLargest.
    const Case cases[] = {
        {false, false, 10, 0, 0, {false, false, 10, 0, 0}},
        {true, false, 10.4, 0, 0, {true, false, 10, 0, 0}},
        {true, false, 0.4, 0, 0, {false, false, 0, 0, 0}},  // the centre alone
        {true, false, -3, 0, 0, {false, false, 0, 0, 0}},
        {true, false, 1e12, 0, 0, {true, false, ScatterArea::kLargest, 0, 0}},
        {true, true, 0, 30, 1, {true, true, 0, 30, 1}},
        {true, true, 0, 1, 1, {false, true, 0, 1, 1}},
        {true, true, 0, 30, 0, {false, true, 0, 30, 0}},
    };
    for (const Case& c : cases) {
        const ScatterArea got = ScatterArea::of(c.on, c.rectangle, c.radius, c.width, c.height);
        EXPECT_EQ(got.on, c.want.on) << c.radius << " " << c.width << "x" << c.height;
        EXPECT_EQ(got.radius, c.want.radius);
        EXPECT_EQ(got.width, c.want.width);
        EXPECT_EQ(got.height, c.want.height);
    }
}

// Each pixel of the area drawn about as often as the others, and none
// outside it.
TEST(ScatterOffsetTest, EveryPixelOfTheAreaAsLikely) {
    struct Case {
        ScatterArea area;
        std::size_t pixels;
    };
    // Radius 3 gives 29 by rows: 7 pixels at y = 0, 5 each at y = ±1 and ±2, and 1 each at y = ±3.
    const Case cases[] = {
        {ScatterArea::of(true, false, 3, 0, 0), 29},  // whole pixels within 3 of the centre
        {ScatterArea::of(true, true, 0, 4, 3), 12},
        {ScatterArea::of(true, true, 0, 5, 1), 5},
    };
    for (const Case& c : cases) {
        Jitter jitter(kSeed);
        std::map<std::pair<std::int64_t, std::int64_t>, int> seen;
        constexpr int kDraws = 60000;
        for (int i = 0; i < kDraws; ++i) {
            const ScreenPoint p = scatter_offset(c.area, jitter);
            if (c.area.rectangle) {
                // The range is half-open, so an even size has its extra pixel on the negative
                // side: width 4 allows -2 to 1, width 5 allows -2 to 2.
                ASSERT_GE(p.x, -c.area.width / 2);
                ASSERT_LT(p.x, c.area.width - c.area.width / 2);
                ASSERT_GE(p.y, -c.area.height / 2);
                ASSERT_LT(p.y, c.area.height - c.area.height / 2);
            } else {
                // Pixels exactly on the circle count: (3, 0) gives 9 <= 9, while (3, 1) gives 10
                // and is outside.
                ASSERT_LE(p.x * p.x + p.y * p.y, c.area.radius * c.area.radius);
            }
            ++seen[{p.x, p.y}];
        }
        ASSERT_EQ(seen.size(), c.pixels);
        // With 29 pixels each is due about 2069 draws, and the 10 % tolerance of about 207 is over
        // four standard deviations, so chance alone rarely breaks it.
        const double each = static_cast<double>(kDraws) / static_cast<double>(c.pixels);
        for (const auto& [pixel, n] : seen) {
            EXPECT_NEAR(n, each, each * 0.1) << pixel.first << "," << pixel.second;
        }
    }
}

TEST(ScatterTargetTest, NeverInABandOfAFailsafeOrOffTheMonitors) {
    // Two monitors side by side, the primary 1280 x 1024 at the origin.
    ScatterBounds bounds;
    bounds.primary_width = 1280;
    bounds.primary_height = 1024;
    bounds.monitors = std::vector<ScreenRect>{{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
    struct Case {
        const char* name;
        ScreenPoint centre;
        bool corner, edge;
    };
    // The fourth centre is itself on neither monitor: y 1030 is below the primary's 1024 rows and
    // x 1275 is left of the second's 1280. Its targets have to come from the parts of the circle
    // that reach onto a monitor.
    const Case cases[] = {
        {"near the top-left corner", {12, 12}, true, false},
        {"near the left edge", {6, 500}, false, true},
        {"near the bottom right, both", {1270, 1015}, true, true},
        {"below the primary, beside the second", {1275, 1030}, false, false},
        {"off the top", {600, 2}, false, false},
    };
    const ScatterArea area = ScatterArea::of(true, false, 20, 0, 0);
    for (const Case& c : cases) {
        bounds.corner = c.corner;
        bounds.edge = c.edge;
        Jitter jitter(kSeed);
        std::set<std::pair<std::int64_t, std::int64_t>> landed;
        for (int i = 0; i < 5000; ++i) {
            const ScreenPoint p = scatter_target(c.centre, area, bounds, jitter);
            landed.insert({p.x, p.y});
            // The failsafes' own checks judge each target against the primary's size, so the width
            // of their bands is not repeated here.
            const CursorSample at{p.x, p.y, 1280, 1024};
            ASSERT_TRUE(bounds.monitors->at(0).holds(p) || bounds.monitors->at(1).holds(p)) << c.name;
            ASSERT_FALSE(c.corner && cursor_in_corner(at)) << c.name;
            ASSERT_FALSE(c.edge && cursor_at_edge(at)) << c.name;
        }
        // Returning the centre each time could pass the checks above in some cases; the spread
        // rules that out.
        EXPECT_GT(landed.size(), 100u) << c.name << ": the clicks are not scattered";
    }
}

TEST(ScatterTargetTest, KeepsItsCentreWhereNoPixelAroundIsAllowed) {
    ScatterBounds bounds;
    // Only (0, 0) is on this monitor, one pixel among some 7,850 in the circle, so drawing again
    // until one fits could not be relied on to find it.
    bounds.monitors = std::vector<ScreenRect>{{0, 0, 1, 1}};
    Jitter jitter(kSeed);
    const ScreenPoint p = scatter_target({0, 0}, ScatterArea::of(true, false, 50, 0, 0), bounds, jitter);
    EXPECT_EQ(p, (ScreenPoint{0, 0}));
}

TEST(ScatterTargetTest, SameSeedSameTargets) {
    const ScatterBounds bounds;
    const ScatterArea area = ScatterArea::of(true, true, 0, 40, 20);
    // Each sequence needs its own generator, because a draw advances the one it uses.
    Jitter first(kSeed);
    Jitter second(kSeed);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(scatter_target({500, 500}, area, bounds, first), scatter_target({500, 500}, area, bounds, second));
    }
}

}  // namespace
}  // namespace strikeloom
