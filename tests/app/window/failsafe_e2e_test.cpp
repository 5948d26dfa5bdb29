// The corner failsafe as a user meets it, in the real program started as a
// user starts it (a fresh home, a session bus, nothing asked of it first),
// under openbox and with no window manager: the rate set to 20 a second and
// the corner failsafe switched on with the pointer, a run started with F6
// while the pointer rests on a window away from the program, and the
// pointer thrown into the top-left corner during the run. A window that
// covers that corner, (0, 0) to (120, 120), where a maximised application
// keeps a menu or a close button, never gets a click, in six tries of six;
// the run ends there.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "app/support/shell_fixture.h"
#include "platform/backends.h"
#include "support/session_bus.h"

// Xlib last: its macros (None, Status, Bool) would clash with the names above.
#include "support/x_listener.h"
#undef Status

namespace strikeloom::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Where the controls sit in the grown window, in its own coordinates (read
// off screenshots of the program under Xvfb): the rate box on the Simple
// tab, the Simple and Zones tabs in the title bar, and the ON half of the
// Corner Failsafe switch on the Zones tab.
constexpr int kRateX = 51, kRateY = 131;
constexpr int kSimpleTabX = 175, kZonesTabX = 360, kTabY = 20;
constexpr int kCornerOnX = 437, kCornerOnY = 75;

// The window in the corner, and the one the pointer rests on while the run
// clicks (right of and below the program's window, both centred on the
// 1280 x 1024 screen).
constexpr Geometry kCorner{0, 0, 120, 120};
constexpr Geometry kAway{1100, 860, 150, 150};

class FailsafeTest : public ShellTest, public ::testing::WithParamInterface<WindowManager> {
protected:
    FailsafeTest() : ShellTest(GetParam()) {}

    void SetUp() override {
        const auto names = backend_names();
        if (std::find(names.begin(), names.end(), "x11") == names.end()) GTEST_SKIP() << "needs the x11 input backend";
        ShellTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(bus.ready()) << "dbus-daemon did not start";
        env["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
        for (const Geometry& area : {kCorner, kAway}) {
            listeners.push_back(std::make_unique<Listener>(x.name().c_str(), area.x, area.y,
                                                           static_cast<unsigned>(area.width),
                                                           static_cast<unsigned>(area.height)));
            ASSERT_NE(listeners.back()->display(), nullptr);
        }
    }

    void TearDown() override { x.xdotool({"keyup", "F6"}); }

    void click_at(XWindow window, int x_in_window, int y_in_window) {
        const Geometry at = x.geometry(window);
        x.xdotool({"mousemove", std::to_string(at.x + x_in_window), std::to_string(at.y + y_in_window), "click", "1"});
    }

    // Reads both listeners for up to 20 ms.
    void read_listeners() {
        for (std::size_t i = 0; i < listeners.size(); ++i) {
            listeners[i]->collect(seen[i], 10'000'000, [](const std::vector<SeenEvent>&) { return true; });
        }
    }
    int presses(std::size_t listener) const { return count_of(seen[listener], ButtonPress, 1); }

    bool watch_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        while (!done()) {
            if (Clock::now() > deadline) return false;
            read_listeners();
        }
        return true;
    }

    // Waits until no click has arrived anywhere for a second: whether the
    // run ended.
    bool clicking_ended() {
        auto last = Clock::now();
        int counted = presses(0) + presses(1);
        return watch_until(
            [&] {
                if (presses(0) + presses(1) != counted) {
                    counted = presses(0) + presses(1);
                    last = Clock::now();
                }
                return Clock::now() - last > 1s;
            },
            20s);
    }

    // Clicks per second at the window away from the corner, from its last
    // presses.
    double away_rate() const {
        std::vector<std::int64_t> at;
        for (const SeenEvent& e : seen[1]) {
            if (e.type == ButtonPress) at.push_back(e.received_ns);
        }
        if (at.size() < 2) return 0;
        return static_cast<double>(at.size() - 1) * 1e9 / static_cast<double>(at.back() - at.front());
    }

    SessionBus bus;
    std::vector<std::unique_ptr<Listener>> listeners;
    std::vector<SeenEvent> seen[2];
};

TEST_P(FailsafeTest, ThrowingThePointerIntoTheCornerStopsTheRunWithoutClickingThere) {
    auto program = start_program(env);
    const XWindow window = grown_window();
    ASSERT_TRUE(window) << program->error_output();

    // 20 clicks a second (19.8 with the offset), and the corner failsafe on.
    click_at(window, kRateX, kRateY);
    x.xdotool({"key", "ctrl+a"});
    x.xdotool({"type", "20"});
    click_at(window, kZonesTabX, kTabY);
    click_at(window, kCornerOnX, kCornerOnY);
    click_at(window, kSimpleTabX, kTabY);

    for (int attempt = 1; attempt <= 6; ++attempt) {
        SCOPED_TRACE("try " + std::to_string(attempt));
        x.xdotool({"mousemove", std::to_string(kAway.x + kAway.width / 2), std::to_string(kAway.y + kAway.height / 2)});
        const int before = presses(1);
        seen[1].clear();
        x.xdotool({"key", "F6"});
        ASSERT_TRUE(watch_until([&] { return presses(1) >= 12; }, 20s))
            << "F6 started no run; " << before << " clicks before";
        EXPECT_GT(away_rate(), 15) << "the rate was not set to 20 a second";
        x.xdotool({"mousemove", "0", "0"});
        ASSERT_TRUE(clicking_ended()) << "the failsafe did not end the run";
        EXPECT_EQ(presses(0), 0) << "a click landed in the corner";
        EXPECT_EQ(x.pointer_buttons(), 0u);
    }
    EXPECT_EQ(presses(0), 0);

    if (x.manager() == WindowManager::Openbox) {
        x.request_close(window);
    } else {
        program->signal(SIGTERM);
    }
    EXPECT_EQ(program->wait(), 0) << program->error_output();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, FailsafeTest, ::testing::Values(WindowManager::Openbox, WindowManager::Absent),
                         [](const ::testing::TestParamInfo<WindowManager>& param) {
                             return param.param == WindowManager::Openbox ? "Openbox" : "NoWindowManager";
                         });

}  // namespace
}  // namespace strikeloom::testing
