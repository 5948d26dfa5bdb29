// The failsafes on the x11 backend follow the primary monitor of RandR:
// coordinates are relative to its origin and its size bounds the zones, so
// the rest of the screen counts as beyond an edge.
#include "x11_engine_fixture.h"

#include <vector>

#include "platform/x11/cursor.h"
#include "primary_monitor.h"

namespace strikeloom {
namespace {

using testing::eventually;

class X11Failsafe : public testing::X11EngineTest {
protected:
    void TearDown() override {
        if (monitor_ != None) {
            XRRDeleteMonitor(control, DefaultRootWindow(control), monitor_);
            XSync(control, False);
        }
        X11EngineTest::TearDown();
    }
    // A primary monitor at (x, y) of this size, kept while the test's
    // connection lives.
    void set_primary(int x, int y, int width, int height) {
        monitor_ = testing::set_primary_monitor(control, "STRIKELOOM-TEST", x, y, width, height);
    }
    void remove_primary() {
        XRRDeleteMonitor(control, DefaultRootWindow(control), monitor_);
        monitor_ = None;
        XSync(control, False);
    }
    // The probe reads the layout again when it changes, or at least every
    // 100 ms; waits until it reports this size.
    std::optional<CursorSample> sample_sized(CursorProbe& probe, std::int64_t width) {
        std::optional<CursorSample> s;
        eventually([&] {
            s = probe.sample();
            return s && s->width == width;
        });
        return s;
    }

    Atom monitor_ = None;
};

TEST_F(X11Failsafe, SamplesAreRelativeToThePrimaryMonitor) {
    auto probe = x11::open_cursor_probe();
    ASSERT_TRUE(probe);
    move_pointer(300, 200);
    auto s = probe->sample();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->x, 300);
    EXPECT_EQ(s->y, 200);
    EXPECT_EQ(s->width, 1920) << "no primary monitor: the whole screen";
    EXPECT_EQ(s->height, 1080);

    set_primary(100, 50, 800, 600);
    s = sample_sized(*probe, 800);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->x, 200);
    EXPECT_EQ(s->y, 150);
    EXPECT_EQ(s->height, 600);

    move_pointer(20, 10);  // left of and above the primary monitor
    s = probe->sample();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->x, -80);
    EXPECT_EQ(s->y, -40);

    remove_primary();
    s = sample_sized(*probe, 1920);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->x, 20);
}

// A server whose client slots are all taken refuses the probe's connection:
// the probe is reported missing (the run then makes no click until one
// opens), not handed out as one that never reads. Once a slot is free, a
// probe opens again.
TEST_F(X11Failsafe, AProbeTheDisplayRefusesIsMissing) {
    std::vector<Display*> taken;
    while (Display* d = XOpenDisplay(nullptr)) taken.push_back(d);
    ASSERT_FALSE(taken.empty());
    EXPECT_FALSE(x11::open_cursor_probe());
    for (Display* d : taken) XCloseDisplay(d);
    EXPECT_TRUE(eventually([] { return x11::open_cursor_probe() != nullptr; }));
}

TEST_F(X11Failsafe, RunsEndAtTheEdgesOfThePrimaryMonitor) {
    set_primary(100, 50, 800, 600);
    auto probe = x11::open_cursor_probe();
    ASSERT_TRUE(probe);
    ASSERT_TRUE(sample_sized(*probe, 800)) << "the server does not show the monitor yet";
    Config c = quiet_config();
    c.rate = 100;
    c.failsafeEdge = true;
    c.failsafeCorner = true;

    struct Case {
        int x, y;  // on the screen
        const char* message;
    };
    const Case cases[] = {
        {100 + 400, 50 + 1, "Failsafe: cursor at edge"},      // top edge of the primary monitor
        {100 + 798, 50 + 300, "Failsafe: cursor at edge"},    // its right edge, not the screen's
        {1500, 300, "Failsafe: cursor at edge"},              // beyond it, on the rest of the screen
        {1500, 900, "Failsafe: cursor in corner"},            // beyond it in both directions
        {100 + 795, 50 + 595, "Failsafe: cursor in corner"},  // its bottom-right corner
        {100 + 4, 50 + 4, "Failsafe: cursor in corner"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.x << "," << k.y);
        move_pointer(k.x, k.y);
        const Status s = run_to_end(c);
        EXPECT_EQ(s.message, k.message);
        EXPECT_EQ(s.count, 0u);
    }

    // Inside, away from its edges: the run goes on until the cursor is
    // thrown out of the primary monitor.
    move_pointer(100 + 400, 50 + 300);
    engine->apply_config(c);
    engine->start();
    ASSERT_TRUE(eventually([&] { return engine->status().count >= 5; }));
    EXPECT_TRUE(engine->status().running);
    move_pointer(1000, 300);
    ASSERT_TRUE(eventually([&] { return !engine->status().running; }));
    EXPECT_EQ(engine->status().message, "Failsafe: cursor at edge");
}

}  // namespace
}  // namespace strikeloom
