// The program as a user meets it while the screen is locked, the lock told
// by a screen saver on the session bus (a stand-in on a private bus, as
// GNOME, KDE, XFCE and light-locker offer it), under openbox and with no
// window manager: a run going on stops, F6 does nothing while it is locked,
// and works again once it is unlocked.
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/support/shell_fixture.h"
#include "support/session_bus.h"

// Xlib last: its macros (None, Status, Bool) would clash with the names above.
#include "support/x_listener.h"
#undef Status

namespace strikeloom::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Where the clicks land: a corner of the screen outside the program's window.
constexpr Geometry kListenerArea{40, 40, 160, 160};

class LockedScreenTest : public ShellTest, public ::testing::WithParamInterface<WindowManager> {
protected:
    LockedScreenTest() : ShellTest(GetParam()) {}

    void SetUp() override {
        ShellTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(bus.ready()) << "dbus-daemon did not start";
        env["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
        env["G_MESSAGES_DEBUG"] = "strikeloom";
        stand_in = std::make_unique<ChildProcess>(std::vector<std::string>{STRIKELOOM_LOCK_STAND_IN, "--session",
                                                                           bus.address()},
                                                  Env{{"PATH", "/usr/bin:/bin"}});
        ASSERT_TRUE(stand_in->next_line([](const std::string& l) { return l == "ready"; })) << stand_in->error_output();
        listener = std::make_unique<Listener>(x.name().c_str(), kListenerArea.x, kListenerArea.y,
                                              static_cast<unsigned>(kListenerArea.width),
                                              static_cast<unsigned>(kListenerArea.height));
        ASSERT_NE(listener->display(), nullptr);
    }
    void TearDown() override { x.xdotool({"keyup", "F6"}); }

    void tell(const std::string& command) {
        stand_in->write_line(command);
        ASSERT_TRUE(stand_in->next_line([](const std::string& l) { return l == "ok"; })) << command;
    }
    int presses() const { return count_of(seen, ButtonPress, 1); }
    // Reads the listener until `done` holds or the limit passes.
    bool watch_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        return listener->collect_within(seen, std::chrono::nanoseconds(limit).count(), done);
    }
    // The clicks that arrive within `span` after a tap of F6.
    int presses_after_f6(std::chrono::milliseconds span) {
        const int before = presses();
        x.xdotool({"key", "F6"});
        watch_until([] { return false; }, span);
        return presses() - before;
    }
    // Whether the clicks stop (none for a second) with the button up.
    bool clicks_stop() {
        auto last = Clock::now();
        int counted = presses();
        return watch_until(
                   [&] {
                       if (presses() != counted) {
                           counted = presses();
                           last = Clock::now();
                       }
                       return Clock::now() - last > 1s;
                   },
                   20s) &&
               x.pointer_buttons() == 0;
    }
    bool said(ChildProcess& program, const std::string& words) {
        return program.next_line([&](const std::string& l) { return l.find(words) != std::string::npos; }, 30s)
            .has_value();
    }

    SessionBus bus;
    std::unique_ptr<ChildProcess> stand_in;
    std::unique_ptr<Listener> listener;
    std::vector<SeenEvent> seen;
};

TEST_P(LockedScreenTest, RunsStopAndF6DoesNothingUntilTheScreenIsUnlocked) {
    auto program = start_program(env);
    ASSERT_TRUE(program->next_line(
        [](const std::string& l) { return l.find("the page has its first status") != std::string::npos; }, 60s))
        << program->error_output();
    x.xdotool({"mousemove", std::to_string(kListenerArea.x + kListenerArea.width / 2),
               std::to_string(kListenerArea.y + kListenerArea.height / 2)});

    ASSERT_GT(presses_after_f6(2s), 0) << "F6 did not start clicking";
    tell("screensaver on");
    ASSERT_TRUE(said(*program, "Stopped: the screen is locked")) << program->error_output();
    EXPECT_TRUE(clicks_stop()) << "the clicks went on while the screen was locked";
    EXPECT_EQ(presses_after_f6(1500ms), 0) << "F6 started clicking while the screen was locked";

    tell("screensaver off");
    ASSERT_TRUE(said(*program, "the session is back")) << program->error_output();
    EXPECT_GT(presses_after_f6(3s), 0) << "F6 did not start clicking after the unlock";
    x.xdotool({"key", "F6"});
    EXPECT_TRUE(clicks_stop());

    program->signal(SIGTERM);
    EXPECT_EQ(program->wait(), 0) << program->error_output();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, LockedScreenTest,
                         ::testing::Values(WindowManager::Openbox, WindowManager::Absent),
                         [](const ::testing::TestParamInfo<WindowManager>& param) {
                             return param.param == WindowManager::Openbox ? "Openbox" : "NoWindowManager";
                         });

}  // namespace
}  // namespace strikeloom::testing
