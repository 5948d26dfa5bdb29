// The deck follows every run, whoever starts or ends it, as the user sees
// it: the real program started as a user starts it (a fresh home, a session
// bus, nothing asked of it first, never minimised), under openbox and with
// no window manager at all; F6 tapped with xdotool while the pointer is away
// from the window, then --toggle and --stop from the command line, then a
// run that its click limit ends. What the screen shows is read back from the
// X server: the title bar's brand lit in the accent colour, the deck's red
// Stop button in place of the green Start, the count going up, and the
// reason a run ended; and the window's title, which a task bar shows for a
// minimised window too, names a run and its rate. A window minimised (or,
// with no window manager, hidden to the panel) for some seconds ends its
// page's process; a run started meanwhile shows as the window comes back,
// on the tab that was open.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "app/support/page_storage.h"
#include "app/support/shell_fixture.h"
#include "app/support/x_tray.h"
#include "platform/backends.h"
#include "support/session_bus.h"

// Xlib last: its macros (None, Status, Bool) would clash with the names above.
#include "support/x_listener.h"
#undef Status

namespace strikeloom::testing {
namespace {

using namespace std::chrono_literals;

// Where the deck's parts sit in the grown window, in its own coordinates
// (read off screenshots of the program under Xvfb): the brand text in the
// title bar (right of the logo), the deck's column, the count under the
// rate, and the line under the status pill that gives a run's end reason.
constexpr Geometry kBrand{42, 10, 76, 18};
constexpr Geometry kDeck{470, 50, 340, 520};
constexpr Geometry kCount{540, 345, 140, 40};
constexpr Geometry kReasonLine{500, 104, 280, 24};
// The Zones tab in the title bar, the left column below it, the title bar's
// close button.
constexpr int kZonesTabX = 360, kTabY = 20;
constexpr Geometry kLeftColumn{20, 60, 420, 300};
constexpr int kCloseX = 795, kCloseY = 19;

std::size_t differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i] ? 1 : 0;
    return count;
}

// The listener: a corner of the screen away from the window.
constexpr Geometry kListenerArea{40, 40, 160, 160};

struct Colours {
    int green = 0;   // the accent of the default theme
    int red = 0;     // the Stop button's
    int bright = 0;  // light text
};

class DeckTest : public ShellTest, public ::testing::WithParamInterface<WindowManager> {
protected:
    DeckTest() : ShellTest(GetParam()) {}

    void SetUp() override {
        const auto names = backend_names();
        if (std::find(names.begin(), names.end(), "x11") == names.end()) GTEST_SKIP() << "needs the x11 input backend";
        ShellTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(bus.ready()) << "dbus-daemon did not start";
        env["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
        listener = std::make_unique<Listener>(x.name().c_str(), kListenerArea.x, kListenerArea.y,
                                              static_cast<unsigned>(kListenerArea.width),
                                              static_cast<unsigned>(kListenerArea.height));
        ASSERT_NE(listener->display(), nullptr);
    }

    void TearDown() override { x.xdotool({"keyup", "F6"}); }

    std::vector<std::uint32_t> shown(XWindow window, const Geometry& part) {
        const Geometry at = x.geometry(window);
        return x.pixels({at.x + part.x, at.y + part.y, part.width, part.height});
    }

    Colours colours(XWindow window, const Geometry& part) {
        Colours c;
        for (const std::uint32_t rgb : shown(window, part)) {
            const int r = static_cast<int>(rgb >> 16 & 0xff);
            const int g = static_cast<int>(rgb >> 8 & 0xff);
            const int b = static_cast<int>(rgb & 0xff);
            c.green += (g >= 120 && g >= r + 60 && g >= b + 60) ? 1 : 0;
            c.red += (r >= 120 && r >= g + 50 && r >= b + 50) ? 1 : 0;
            c.bright += (r > 150 && g > 150 && b > 150) ? 1 : 0;
        }
        return c;
    }

    // A run as the screen shows it: the brand lit, a red Stop in the deck.
    bool shows_running(XWindow window) {
        return colours(window, kBrand).green >= 50 && colours(window, kDeck).red >= 100;
    }
    // No run: the brand in plain text, the green Start and no red.
    bool shows_idle(XWindow window) {
        const Colours deck = colours(window, kDeck);
        return colours(window, kBrand).green < 10 && deck.red < 10 && deck.green >= 1000;
    }

    bool screen_shows(XWindow window, bool running) {
        return x.eventually([&] { return running ? shows_running(window) : shows_idle(window); }, 10s);
    }

    // Whether the count shown changes while the run goes on.
    bool count_goes_up(XWindow window) {
        const std::vector<std::uint32_t> first = shown(window, kCount);
        return x.eventually([&] { return shown(window, kCount) != first; }, 10s);
    }

    // "Strikeloom — clicking 9.8/s", the rate the engine measures.
    bool titled_running(XWindow window) {
        const std::string title = x.window_name(window);
        const std::string head = "Strikeloom \u2014 clicking ";
        if (!title.starts_with(head) || !title.ends_with("/s")) return false;
        const double rate = std::stod(title.substr(head.size()));
        return rate > 9 && rate < 10.5;
    }

    int presses() {
        listener->collect(seen, 50'000'000, [](const std::vector<SeenEvent>&) { return false; });
        return count_of(seen, ButtonPress, 1);
    }

    bool clicks_arrive() {
        const int before = presses();
        return x.eventually([&] { return presses() >= before + 3; }, 10s);
    }

    void pointer_away() {
        x.xdotool({"mousemove", std::to_string(kListenerArea.x + kListenerArea.width / 2),
                   std::to_string(kListenerArea.y + kListenerArea.height / 2)});
    }

    int run_program(const std::vector<std::string>& args) {
        auto program = start_program(env, args);
        return program->wait(60s).value_or(-1);
    }

    void close(XWindow window, ChildProcess& program) {
        if (x.manager() == WindowManager::Openbox) {
            x.request_close(window);
        } else {
            program.signal(SIGTERM);
        }
        ASSERT_EQ(program.wait(), 0) << program.error_output();
        ASSERT_TRUE(program.wait_for_group());
    }

    SessionBus bus;
    std::unique_ptr<Listener> listener;
    std::vector<SeenEvent> seen;
};

TEST_P(DeckTest, ShowsEveryRunFromTheFirstStart) {
    auto program = start_program(env);
    const XWindow window = grown_window();
    ASSERT_TRUE(window) << program->error_output();
    pointer_away();
    ASSERT_TRUE(screen_shows(window, false)) << "the deck does not show the idle engine";

    // The hotkey, tapped anywhere: the clicks arrive and the window shows
    // the run, its count going up, until the next tap.
    x.xdotool({"key", "F6"});
    ASSERT_TRUE(clicks_arrive()) << "F6 started no run";
    EXPECT_TRUE(screen_shows(window, true)) << "a run that F6 started does not show";
    EXPECT_TRUE(count_goes_up(window)) << "the count shown stays";
    EXPECT_TRUE(x.eventually([&] { return titled_running(window); })) << x.window_name(window);
    x.xdotool({"key", "F6"});
    EXPECT_TRUE(screen_shows(window, false)) << "the end of the run does not show";
    EXPECT_TRUE(x.eventually([&] { return x.window_name(window) == "Strikeloom"; })) << x.window_name(window);

    // The command line's actions.
    ASSERT_EQ(run_program({"--toggle"}), 0);
    EXPECT_TRUE(screen_shows(window, true)) << "a run that --toggle started does not show";
    ASSERT_EQ(run_program({"--stop"}), 0);
    EXPECT_TRUE(screen_shows(window, false)) << "the run that --stop ended does not show as ended";
    close(window, *program);
}

TEST_P(DeckTest, ShowsWhyARunItsClickLimitEnded) {
    ASSERT_TRUE(store_page_record(home.path() / "data", "strikeloom.cfg",
                                  R"({"rate":20,"clickLimit":12,"cpsOffsetEnabled":false})"));
    auto program = start_program(env);
    const XWindow window = grown_window();
    ASSERT_TRUE(window) << program->error_output();
    pointer_away();
    ASSERT_TRUE(screen_shows(window, false)) << "the deck does not show the idle engine";
    const int quiet = colours(window, kReasonLine).bright;

    x.xdotool({"key", "F6"});
    EXPECT_TRUE(screen_shows(window, true)) << "a run that F6 started does not show";
    // It ends by itself after 12 clicks ("Reached 12 clicks" under the pill).
    EXPECT_TRUE(screen_shows(window, false)) << "the end of the run does not show";
    EXPECT_TRUE(x.eventually([&] { return colours(window, kReasonLine).bright > quiet + 40; }))
        << "no reason shows under the status pill";
    EXPECT_EQ(presses(), 12);
    close(window, *program);
}

TEST_P(DeckTest, MinimisedWindowsTitleNamesTheRun) {
    if (x.manager() == WindowManager::Absent) GTEST_SKIP() << "no window manager to minimise the window";
    auto program = start_program(env);
    const XWindow window = grown_window();
    ASSERT_TRUE(window) << program->error_output();
    pointer_away();
    x.xdotool({"windowminimize", std::to_string(window)});
    ASSERT_TRUE(x.eventually([&] { return x.has_state(window, "_NET_WM_STATE_HIDDEN"); }));

    x.xdotool({"key", "F6"});
    ASSERT_TRUE(clicks_arrive()) << "F6 started no run";
    EXPECT_TRUE(x.eventually([&] { return titled_running(window); })) << x.window_name(window);
    x.xdotool({"key", "F6"});
    EXPECT_TRUE(x.eventually([&] { return x.window_name(window) == "Strikeloom"; })) << x.window_name(window);
    close(window, *program);
}

// Minimised (or, with no window manager, closed to the panel's icon, which
// brings it back) for some seconds: the page's web process ends; F6 starts
// a run meanwhile; the window comes back with the run on its deck and the
// tab that was open, and F6 ends the run on the page made anew.
TEST_P(DeckTest, ARunStartedWhileThePageRestedShowsAsTheWindowComesBack) {
    const bool managed = x.manager() == WindowManager::Openbox;
    ASSERT_TRUE(store_page_record(home.path() / "data", "strikeloom.ui", R"({"keepInPanel":true})"));
    XTray tray(x.name());
    ASSERT_TRUE(tray.ready()) << "the tray selection could not be had";
    auto program = start_program(env);
    const XWindow window = grown_window();
    ASSERT_TRUE(window) << program->error_output();
    const std::optional<Geometry> icon = tray.icon();
    ASSERT_TRUE(icon) << "no icon docked in the tray\n" << program->error_output();
    const Geometry at = x.geometry(window);
    const std::vector<std::uint32_t> simple = shown(window, kLeftColumn);
    x.xdotool({"mousemove", std::to_string(at.x + kZonesTabX), std::to_string(at.y + kTabY), "click", "1"});
    std::vector<std::uint32_t> zones;
    // The panel's animation over, the Zones tab stands still on the screen.
    ASSERT_TRUE(x.eventually([&] {
        const std::vector<std::uint32_t> now = shown(window, kLeftColumn);
        const bool still = now != simple && now == zones;
        zones = now;
        return still;
    })) << "the Zones tab does not show";
    ASSERT_TRUE(group_runs(program->pid(), "WebKitWebProces"));

    if (managed) {
        x.xdotool({"windowminimize", std::to_string(window)});
    } else {
        x.xdotool({"mousemove", std::to_string(at.x + kCloseX), std::to_string(at.y + kCloseY), "click", "1"});
    }
    EXPECT_TRUE(x.eventually([&] { return !group_runs(program->pid(), "WebKitWebProces"); }, 60s))
        << "the page's process goes on while the window is hidden\n"
        << program->error_output();
    pointer_away();
    x.xdotool({"key", "F6"});
    ASSERT_TRUE(clicks_arrive()) << "F6 started no run while the page rested";

    if (managed) {
        x.xdotool({"windowactivate", std::to_string(window)});
    } else {
        x.xdotool({"mousemove", std::to_string(icon->x + icon->width / 2), std::to_string(icon->y + icon->height / 2),
                   "click", "1"});
        pointer_away();
    }
    ASSERT_TRUE(screen_shows(window, true)) << "the run does not show as the window comes back\n"
                                            << program->error_output();
    // The Zones tab, though not to the pixel: the pointer and the focus are
    // elsewhere now.
    EXPECT_TRUE(x.eventually([&] {
        const std::vector<std::uint32_t> now = shown(window, kLeftColumn);
        return differing(now, zones) * 100 < now.size() && differing(now, simple) * 2 > now.size();
    })) << "the Zones tab is not shown";
    EXPECT_TRUE(count_goes_up(window)) << "the count shown stays";
    x.xdotool({"key", "F6"});
    EXPECT_TRUE(screen_shows(window, false)) << "the end of the run does not show";
    program->signal(SIGTERM);
    EXPECT_EQ(program->wait(), 0) << program->error_output();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, DeckTest, ::testing::Values(WindowManager::Openbox, WindowManager::Absent),
                         [](const ::testing::TestParamInfo<WindowManager>& param) {
                             return param.param == WindowManager::Openbox ? "Openbox" : "NoWindowManager";
                         });

}  // namespace
}  // namespace strikeloom::testing
