// A keyboard run of an upper-case letter, started with the hotkey held as a
// user holds it (120 ms), driven from outside with xdotool: the run sends
// Shift around every key while the hotkey is still down, and the hotkey
// watcher must not take that Shift for the user's. The target (a window
// with the keyboard focus) keeps receiving Shift+A and the run goes on until
// the hotkey is pressed again, or in hold mode until it is released.
#include <string>
#include <vector>

#include "app/support/shell_fixture.h"

// Xlib last: its macros (None, Status, Bool) would clash with the names above.
#include <X11/keysym.h>

#include "support/x_listener.h"
#undef Status

namespace strikeloom::testing {
namespace {

// A corner of the screen outside the shell's window.
constexpr Geometry kTargetArea{40, 40, 160, 160};

struct Hotkey {
    const char* name;
    int vk;
    bool ctrl;
    const char* mode;
    const char* keys;  // as xdotool names them
};

class OwnShiftTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (HasFatalFailure()) return;
        target = std::make_unique<Listener>(x.name().c_str(), kTargetArea.x, kTargetArea.y,
                                            static_cast<unsigned>(kTargetArea.width),
                                            static_cast<unsigned>(kTargetArea.height));
        ASSERT_NE(target->display(), nullptr);
    }
    void TearDown() override { x.xdotool({"keyup", "ctrl+F8", "F6"}); }

    // The target takes the keyboard: the run's keys go there.
    void focus_target() {
        XSetInputFocus(target->display(), target->window(), RevertToParent, CurrentTime);
        XSync(target->display(), False);
    }

    Json command(ChildProcess& shell, const std::string& message) {
        const Json answer =
            run_in_page(shell,
                        "return await outcome(window.webkit.messageHandlers.strikeloom.postMessage(" + message + "));");
        EXPECT_TRUE(answer.value("ok", false) && answer["value"].value("ok", false)) << answer.dump();
        return Json::parse(answer["value"].value("value", "{}"));
    }
    Json status(ChildProcess& shell) { return command(shell, "{cmd: 'get_status', args: {}}"); }

    // Shift+A presses that reached the target so far.
    int upper_a() const {
        int n = 0;
        for (const SeenEvent& e : seen) n += (e.type == KeyPress && e.keysym == XK_A && (e.state & ShiftMask)) ? 1 : 0;
        return n;
    }
    // Reads the target until it has seen `n` Shift+A presses: false once the
    // run has ended by itself short of them.
    bool wait_for_upper_a(ChildProcess& shell, int n) {
        for (;;) {
            target->collect(seen, 50'000'000, [&](const std::vector<SeenEvent>&) { return upper_a() >= n; });
            if (upper_a() >= n) return true;
            const Json s = status(shell);
            if (!s.value("running", true) && s.value("count", 0) > 0) {
                target->collect(seen, 50'000'000);
                return upper_a() >= n;
            }
        }
    }
    void wait_for_stopped(ChildProcess& shell) {
        while (status(shell).value("running", true)) target->collect(seen, 10'000'000);
    }

    // A run started with the hotkey sends Shift+A and goes on until the
    // hotkey ends it.
    void run_with(const Hotkey& h);

    std::unique_ptr<Listener> target;
    std::vector<SeenEvent> seen;
};

void OwnShiftTest::run_with(const Hotkey& h) {
    auto shell = start_shell("main.html");
    next_report(*shell, "ready");
    ASSERT_TRUE(main_window());
    command(*shell,
            "{cmd: 'set_config', args: {config: {rate: 20, unit: 's', rateMode: 'rate', delayMs: 100, "
            "button: 'left', clickType: 'single', mode: '" +
                std::string(h.mode) + "', inputType: 'keyboard', keyVk: 65, hotkeyVk: " + std::to_string(h.vk) +
                ", hotkeyCtrl: " + (h.ctrl ? "true" : "false") +
                ", hotkeyShift: false, hotkeyAlt: false, clickLimit: 0, timeLimit: 0, dutyCycle: 0, "
                "variation: 0, cpsOffset: 0, cpsOffsetEnabled: false, keyUpper: true, "
                "failsafeCorner: false, failsafeEdge: false, keyLabel: 'A', hotkeyLabel: '" +
                h.keys + "'}}}");
    focus_target();
    if (std::string(h.mode) == "toggle") {
        // Held for 120 ms, as a user presses it; the run goes on after.
        x.xdotool({"keydown", h.keys, "sleep", "0.12", "keyup", h.keys});
        ASSERT_TRUE(wait_for_upper_a(*shell, 5)) << "the run stopped by itself: " << status(*shell).dump();
        ASSERT_TRUE(wait_for_upper_a(*shell, upper_a() + 2)) << "the run stopped by itself";
        x.xdotool({"keydown", h.keys, "sleep", "0.12", "keyup", h.keys});
    } else {
        // Held: the run goes on while the hotkey is down, and ends when it
        // is let go.
        x.xdotool({"keydown", h.keys});
        const bool went_on = wait_for_upper_a(*shell, 5);
        x.xdotool({"keyup", h.keys});
        ASSERT_TRUE(went_on) << "the run stopped while the hotkey was held";
    }
    wait_for_stopped(*shell);
    // A press is counted once it is released: a run stopped during the fifth
    // has counted four.
    const Json stopped = status(*shell);
    EXPECT_GE(stopped.value("count", 0), 4) << stopped.dump();
}

TEST_F(OwnShiftTest, AnUpperCaseKeyRunGoesOnUntilF6IsPressedAgain) { run_with({"F6", 0x75, false, "toggle", "F6"}); }

TEST_F(OwnShiftTest, AnUpperCaseKeyRunGoesOnUntilCtrlF8IsPressedAgain) {
    run_with({"Ctrl+F8", 0x77, true, "toggle", "ctrl+F8"});
}

TEST_F(OwnShiftTest, AnUpperCaseKeyRunGoesOnWhileF6IsHeldInHoldMode) { run_with({"F6", 0x75, false, "hold", "F6"}); }

TEST_F(OwnShiftTest, AnUpperCaseKeyRunGoesOnWhileCtrlF8IsHeldInHoldMode) {
    run_with({"Ctrl+F8", 0x77, true, "hold", "ctrl+F8"});
}

}  // namespace
}  // namespace strikeloom::testing
