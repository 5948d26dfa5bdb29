// The hotkey watcher on the x11 backend: keys pressed through XTest by the
// test start and stop the engine, in toggle and hold mode.
#include "config/config_json.h"
#include "x11_engine_fixture.h"

#include <X11/keysym.h>

#include <string_view>

namespace strikeloom {
namespace {

using testing::eventually;

class X11Hotkey : public testing::X11EngineTest {
protected:
    Config hotkey(std::uint32_t vk, bool ctrl, const char* mode) {
        Config c = quiet_config();
        c.rate = 20;
        c.hotkeyVk = vk;
        c.hotkeyCtrl = ctrl;
        c.mode = choice_named<HotkeyMode>(mode);
        return c;
    }
    bool running() { return engine->status().running; }
    void button(unsigned int number, bool down) {
        XTestFakeButtonEvent(control, number, down ? True : False, CurrentTime);
        XSync(control, False);
    }
};

// The middle button and the side buttons, as X numbers them, and the
// virtual-key codes the hotkey keeps for them.
struct MouseHotkeyCase {
    unsigned int button;
    std::uint32_t vk;
};
constexpr MouseHotkeyCase kMouseHotkeys[] = {{2, 0x04}, {8, 0x05}, {9, 0x06}};

TEST_F(X11Hotkey, MouseButtonsToggleWithTheirModifiersAndHold) {
    for (const MouseHotkeyCase& c : kMouseHotkeys) {
        SCOPED_TRACE(c.button);
        engine->apply_config(hotkey(c.vk, true, "toggle"));
        settle();
        button(c.button, true);
        button(c.button, false);
        settle();
        EXPECT_FALSE(running()) << "without Ctrl";
        key(XK_Control_L, true);
        button(c.button, true);
        ASSERT_TRUE(eventually([&] { return running(); }));
        button(c.button, false);
        settle();
        EXPECT_TRUE(running());
        button(c.button, true);
        ASSERT_TRUE(eventually([&] { return !running(); }));
        button(c.button, false);
        key(XK_Control_L, false);

        engine->apply_config(hotkey(c.vk, false, "hold"));
        settle();
        button(c.button, true);
        ASSERT_TRUE(eventually([&] { return running(); }));
        button(c.button, false);
        ASSERT_TRUE(eventually([&] { return !running(); }));
    }
}

// A run's own clicks never count as its hotkey: a run of left clicks with
// a side button as the hotkey goes on to its limit, and one that would
// click its hotkey's very button is refused.
TEST_F(X11Hotkey, TheRunsOwnClicksAreNotItsHotkey) {
    Config c = hotkey(0x05, false, "toggle");
    c.rate = 200;
    c.clickLimit = 40;
    engine->apply_config(c);
    settle();
    button(8, true);
    button(8, false);
    ASSERT_TRUE(eventually([&] { return !running() && engine->status().count > 0; }));
    EXPECT_EQ(engine->status().message, "Reached 40 clicks");

    c.hotkeyVk = 0x04;
    c.button = ClickButton::Middle;
    engine->apply_config(c);
    engine->start();
    EXPECT_FALSE(running());
    EXPECT_EQ(engine->status().message, "The hotkey is the button this run clicks: choose another hotkey or button");
}

TEST_F(X11Hotkey, ToggleModeStartsAndStops) {
    engine->apply_config(hotkey(0x77, false, "toggle"));  // F8
    settle();
    key(XK_F8, true);
    ASSERT_TRUE(eventually([&] { return running(); }));
    key(XK_F8, false);
    settle();
    EXPECT_TRUE(running()) << "a release does nothing in toggle mode";
    key(XK_F8, true);
    ASSERT_TRUE(eventually([&] { return !running(); }));
    EXPECT_EQ(engine->status().message, "Stopped");
    key(XK_F8, false);
}

TEST_F(X11Hotkey, ModifiersMustMatchAndEitherCtrlCounts) {
    engine->apply_config(hotkey(0x78, true, "toggle"));  // Ctrl + F9
    settle();
    key(XK_F9, true);
    settle();
    EXPECT_FALSE(running()) << "F9 without Ctrl";
    key(XK_F9, false);
    key(XK_Control_R, true);
    key(XK_F9, true);
    ASSERT_TRUE(eventually([&] { return running(); })) << "right Ctrl + F9";
    key(XK_F9, false);
    key(XK_Control_R, false);
    settle();
    key(XK_Control_L, true);
    key(XK_Shift_L, true);
    key(XK_F9, true);
    settle();
    EXPECT_TRUE(running()) << "Ctrl + Shift + F9 is another combination";
    // F9 first: letting go of Shift while Ctrl + F9 are down is pressing
    // Ctrl + F9, and the watcher sees every event.
    key(XK_F9, false);
    key(XK_Shift_L, false);
    settle();
    key(XK_Super_L, true);
    key(XK_F9, true);
    ASSERT_TRUE(eventually([&] { return !running(); })) << "the logo key is not read";
    key(XK_F9, false);
    key(XK_Super_L, false);
    key(XK_Control_L, false);
}

TEST_F(X11Hotkey, HoldModeRunsWhileHeld) {
    engine->apply_config(hotkey(0x7A, false, "hold"));  // F11
    settle();
    key(XK_F11, true);
    ASSERT_TRUE(eventually([&] { return running(); }));
    ASSERT_TRUE(eventually([&] { return engine->status().count >= 2; })) << "it clicks";
    key(XK_F11, false);
    ASSERT_TRUE(eventually([&] { return !running(); }));
}

// A configuration change while the hotkey is held disarms the watcher until
// the key is seen released: in hold mode it would otherwise start the run
// again at once after a stop.
TEST_F(X11Hotkey, ConfigurationChangeWhileHeldDisarms) {
    const Config c = hotkey(0x7B, false, "hold");  // F12
    engine->apply_config(c);
    settle();
    key(XK_F12, true);
    ASSERT_TRUE(eventually([&] { return running(); }));
    engine->apply_config(c);
    engine->stop();
    settle();
    EXPECT_FALSE(running()) << "the held key started a run after the change";
    key(XK_F12, false);
    settle();
    key(XK_F12, true);
    ASSERT_TRUE(eventually([&] { return running(); })) << "armed again after the release";
    key(XK_F12, false);
    ASSERT_TRUE(eventually([&] { return !running(); }));
}

TEST_F(X11Hotkey, CaptureKeepsTheWatcherQuiet) {
    engine->apply_config(hotkey(0x76, false, "toggle"));  // F7
    settle();
    engine->set_capturing(true);
    key(XK_F7, true);
    settle();
    EXPECT_FALSE(running());
    engine->set_capturing(false);
    settle();
    EXPECT_FALSE(running()) << "the recorded key, still held";
    key(XK_F7, false);
    settle();
    key(XK_F7, true);
    ASSERT_TRUE(eventually([&] { return running(); }));
    key(XK_F7, false);
}

// A keyboard run of an upper-case letter sends Shift around every key while
// the user still holds the hotkey: the watcher must not take that Shift for
// the user's (it would read the hotkey as let go and pressed again, and stop
// the run after one key), in either mode.
TEST_F(X11Hotkey, TheRunsOwnShiftDoesNotSwitchIt) {
    for (const char* mode : {"toggle", "hold"}) {
        SCOPED_TRACE(mode);
        Config c = hotkey(0x77, false, mode);  // F8
        c.rate = 50;
        c.inputType = InputType::Keyboard;
        c.keyVk = 0x41;
        c.keyUpper = true;
        engine->apply_config(c);
        settle();
        key(XK_F8, true);
        ASSERT_TRUE(eventually([&] { return running(); }));
        ASSERT_TRUE(eventually([&] { return engine->status().count >= 3; }));
        for (int i = 0; i < 10; ++i) settle();  // polls with the run's Shift going down and up
        EXPECT_TRUE(running()) << "stopped while the hotkey was held";
        key(XK_F8, false);
        if (std::string_view(mode) == "toggle") {
            settle();
            EXPECT_TRUE(running());
            key(XK_F8, true);  // pressed again: stops
            settle();
            key(XK_F8, false);
        }
        ASSERT_TRUE(eventually([&] { return !running(); }));
        ASSERT_TRUE(testing::workers_ended(*engine));
    }
}

}  // namespace
}  // namespace strikeloom
