// A hold from outside the engine (the session's lock, which the program
// watches): the run going on ends with the reason and releases what it
// holds, no start of any kind begins a run while it lasts, the hotkey does
// nothing, and once it is lifted everything works again. And the message a
// run begins with, by its input's path and where it arrives.
#include <initializer_list>
#include <string>

#include "config/config_json.h"
#include "engine/messages.h"
#include "hotkey/hotkey_watcher.h"
#include "support/engine_fixture.h"

namespace strikeloom {
namespace {

using testing::eventually;

constexpr std::uint32_t kF6 = 0x75;
const std::string kLocked(messages::kScreenLocked);

class Hold : public testing::EngineTest {
protected:
    static Config keys_at(double rate) {
        Config c;
        c.rate = rate;
        c.inputType = InputType::Keyboard;
        c.keyVk = 0x41;
        c.dutyCycle = 50;
        return c;
    }
    bool running() const { return engine->status().running; }
};

TEST_F(Hold, ARunGoingOnEndsWithTheReasonAndNothingStaysDown) {
    engine->apply_config(keys_at(20));
    engine->start();
    ASSERT_TRUE(eventually([&] { return engine->status().count >= 2; }));
    engine->hold(kLocked);
    EXPECT_FALSE(running());
    EXPECT_EQ(engine->status().message, kLocked);
    ASSERT_TRUE(testing::workers_ended(*engine));
    const auto events = fake->events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, testing::InputEvent::Release) << "the key is let go";
    EXPECT_EQ(engine->status().message, kLocked) << "the run's end does not overwrite the reason";
}

TEST_F(Hold, NoStartBeginsARunUntilItIsLifted) {
    engine->apply_config(keys_at(20));
    engine->hold(kLocked);
    EXPECT_EQ(engine->status().message, messages::kReady) << "nothing ran, nothing to say yet";
    engine->start();
    engine->toggle();
    EXPECT_FALSE(running());
    EXPECT_EQ(engine->status().message, kLocked);
    EXPECT_EQ(fake->injectors_built.load(), 0);

    // Held again with another reason, then lifted.
    engine->hold(std::string(messages::kSessionInactive));
    engine->start();
    EXPECT_EQ(engine->status().message, messages::kSessionInactive);
    engine->hold(std::nullopt);
    engine->start();
    EXPECT_TRUE(running());
    ASSERT_TRUE(eventually([&] { return engine->status().count >= 1; }));
}

// The watcher is polled by hand; the workers are parked (only the running
// flag matters).
class HoldHotkey : public testing::EngineTest {
protected:
    void prepare(testing::FakePlatform& f) override { f.park_workers = true; }
    void SetUp() override {
        EngineTest::SetUp();
        watcher = std::make_unique<HotkeyWatcher>(engine, fake->open_key_reader(), *fake);
        Config c;
        c.hotkeyVk = kF6;
        c.mode = choice_named<HotkeyMode>(mode());
        engine->apply_config(c);
        tap(false);  // seen released: armed
    }
    virtual const char* mode() const { return "toggle"; }
    void tap(bool down) {
        fake->hold_key(kF6, down);
        watcher->poll();
        watcher->settle();
    }
    bool running() const { return engine->status().running; }
    std::unique_ptr<HotkeyWatcher> watcher;
};

TEST_F(HoldHotkey, TheHotkeyDoesNothingWhileHeldAndWorksAfterwards) {
    engine->hold(kLocked);
    for (int press = 0; press < 3; ++press) {
        tap(true);
        EXPECT_FALSE(running()) << "press " << press;
        tap(false);
    }
    engine->hold(std::nullopt);
    tap(true);
    EXPECT_TRUE(running()) << "after the hold the next press starts a run";
    tap(false);
    engine->hold(kLocked);
    EXPECT_FALSE(running());
    tap(true);
    EXPECT_FALSE(running());
    tap(false);
}

class HoldHotkeyHeld : public HoldHotkey {
protected:
    const char* mode() const override { return "hold"; }
};

// In hold mode a hotkey held down through the lock starts nothing, and
// takes effect again once the hold is lifted.
TEST_F(HoldHotkeyHeld, AHeldHotkeyStartsOnlyOnceTheHoldIsLifted) {
    engine->hold(kLocked);
    tap(true);
    tap(true);
    EXPECT_FALSE(running());
    engine->hold(std::nullopt);
    tap(true);
    EXPECT_TRUE(running());
    tap(false);
    EXPECT_FALSE(running());
}

TEST(RunMessage, ByPathReachAndFailsafes) {
    struct Row {
        InputPath path;
        Reach reach;
        bool blind;
        std::string_view message;
    };
    const Row rows[] = {
        {InputPath::Normal, Reach::Desktop, false, "Clicking"},
        {InputPath::Kernel, Reach::Desktop, false, "Clicking (kernel input)"},
        {InputPath::Fallback, Reach::Desktop, false, "Clicking (XTest — enable uinput for kernel input)"},
        {InputPath::Normal, Reach::Desktop, true, "Clicking (failsafes unavailable on this desktop)"},
        {InputPath::Kernel, Reach::Desktop, true, "Clicking (kernel input — failsafes unavailable on this desktop)"},
        {InputPath::Normal, Reach::X11Windows, false, "Clicking (XWayland: only X11 windows get the clicks)"},
        {InputPath::Fallback, Reach::X11Windows, false, "Clicking (XWayland: only X11 windows get the clicks)"},
        {InputPath::Normal, Reach::X11Windows, true,
         "Clicking (XWayland: only X11 windows get the clicks — failsafes unavailable on this desktop)"},
        {InputPath::Normal, Reach::Nowhere, false, "Clicking (dry run: nothing is sent)"},
    };
    for (const Row& r : rows) EXPECT_EQ(messages::clicking(r.path, r.blind, r.reach), r.message) << r.message;
}

}  // namespace
}  // namespace strikeloom
