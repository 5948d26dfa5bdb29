// A mouse button as the hotkey on the fake platform: the side buttons and
// the middle button start and stop runs as keys do, with their modifiers,
// in toggle and hold mode; a run that would click the very button that is
// its hotkey is refused with a message that says why.
#include <string>

#include "config/virtual_keys.h"
#include "engine/messages.h"
#include "hotkey/hotkey_watcher.h"
#include "support/engine_fixture.h"

namespace strikeloom {
namespace {

using testing::eventually;

class MouseHotkey : public testing::EngineTest {
protected:
    void prepare(testing::FakePlatform& f) override { f.run_watcher = true; }
    // The watcher runs beside the engine, as the programs start it.
    void engine_made() override { ASSERT_TRUE(HotkeyWatcher::launch(engine)); }

    Config with_hotkey(std::uint32_t vk, ClickButton button, HotkeyMode mode = HotkeyMode::Toggle) {
        Config c;
        c.hotkeyVk = vk;
        c.button = button;
        c.mode = mode;
        return c;
    }
    // Waits until the watcher has polled twice more: the second poll began
    // after the keys changed and has acted.
    void settle() {
        const std::uint64_t polls = fake->watcher_polls.load();
        EXPECT_TRUE(eventually([&] { return fake->watcher_polls.load() >= polls + 2; }));
    }
    // Presses and lets go of the hotkey's button, with Ctrl when asked.
    void tap(std::uint32_t vk, bool ctrl = false) {
        if (ctrl) fake->hold_key(vk::kControl, true);
        fake->hold_key(vk, true);
        settle();
        fake->hold_key(vk, false);
        if (ctrl) fake->hold_key(vk::kControl, false);
        settle();
    }
};

TEST_F(MouseHotkey, ARunThatClicksItsHotkeysButtonIsRefused) {
    struct Case {
        std::uint32_t hotkey;
        ClickButton button;
        InputType input;
        bool refused;
    };
    const Case cases[] = {
        {vk::kMiddleButton, ClickButton::Middle, InputType::Mouse, true},
        {vk::kMiddleButton, ClickButton::Left, InputType::Mouse, false},
        {vk::kMiddleButton | 0x10000, ClickButton::Middle, InputType::Mouse,
         true},  // only the low 16 bits name the key
        {vk::kX1Button, ClickButton::Left, InputType::Mouse, false},
        {vk::kX2Button, ClickButton::Right, InputType::Mouse, false},
        {vk::kLeftButton, ClickButton::Left, InputType::Mouse, true},  // a stored record may hold any code
        {vk::kRightButton, ClickButton::Right, InputType::Mouse, true},
        {vk::kMiddleButton, ClickButton::Middle, InputType::Keyboard, false},  // a key run clicks no button
        {117, ClickButton::Middle, InputType::Mouse, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hotkey) + " button " + std::to_string(static_cast<int>(c.button)) + " input " +
                     std::to_string(static_cast<int>(c.input)));
        renew();
        Config config = with_hotkey(c.hotkey, c.button);
        config.inputType = c.input;
        config.keyVk = 0x41;
        config.clickLimit = 3;
        engine->apply_config(config);
        engine->start();
        if (c.refused) {
            const Status s = engine->status();
            EXPECT_FALSE(s.running);
            EXPECT_EQ(s.message, messages::kClicksItsHotkey);
            EXPECT_TRUE(fake->events().empty());
        } else {
            EXPECT_TRUE(eventually([&] { return !engine->status().running; }));
            EXPECT_EQ(engine->status().count, 3u) << engine->status().message;
        }
        engine->stop();
        EXPECT_TRUE(testing::workers_ended(*engine));
    }
}

TEST_F(MouseHotkey, SideAndMiddleButtonsToggleWithTheirModifiersAndHold) {
    for (const std::uint32_t button : {vk::kX1Button, vk::kX2Button, vk::kMiddleButton}) {
        SCOPED_TRACE(button);
        Config config = with_hotkey(button, ClickButton::Left);
        config.hotkeyCtrl = true;
        engine->apply_config(config);
        settle();
        tap(button);  // without Ctrl: nothing
        EXPECT_FALSE(engine->status().running);
        tap(button, true);
        EXPECT_TRUE(eventually([&] { return engine->status().running; }));
        tap(button, true);
        EXPECT_TRUE(eventually([&] { return !engine->status().running; }));

        engine->apply_config(with_hotkey(button, ClickButton::Right, HotkeyMode::Hold));
        settle();  // seen released since the change: armed
        fake->hold_key(button, true);
        EXPECT_TRUE(eventually([&] { return engine->status().running; }));
        fake->hold_key(button, false);
        EXPECT_TRUE(eventually([&] { return !engine->status().running; }));
    }
}

}  // namespace
}  // namespace strikeloom
