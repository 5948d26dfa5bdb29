#include "hotkey/hotkey_watcher.h"
#include "config/config_json.h"

#include <atomic>
#include <functional>
#include <initializer_list>

#include "support/engine_fixture.h"

namespace strikeloom {
namespace {

constexpr std::uint32_t kShift = 0x10, kCtrl = 0x11, kAlt = 0x12, kF6 = 0x75, kF8 = 0x77, kWin = 0x5B;

// A key reader that runs `change` while it reads the keyboard, as another
// thread might between the watcher's reading of the settings and its acting.
class ChangingKeys final : public KeyStateReader {
public:
    ChangingKeys(std::unique_ptr<KeyStateReader> keys, std::function<void()> on_read)
        : change(std::move(on_read)), keys_(std::move(keys)) {}
    void read_keyboard() override {
        if (change) change();
        keys_->read_keyboard();
    }
    bool is_down(std::uint32_t vk) override { return keys_->is_down(vk); }
    std::function<void()> change;

private:
    std::unique_ptr<KeyStateReader> keys_;
};

// Each test polls a watcher of its own by hand, one poll at a time. Workers are parked too: only the
// running flag matters here.
class Hotkey : public testing::EngineTest {
protected:
    void prepare(testing::FakePlatform& f) override { f.park_workers = true; }
    void SetUp() override {
        EngineTest::SetUp();
        watcher = std::make_unique<HotkeyWatcher>(engine, fake->open_key_reader(), *fake);
    }
    // Holds exactly these keys, polls once, and returns the poll's sleep.
    Nanos poll(std::initializer_list<std::uint32_t> keys) {
        for (std::uint32_t vk : {kShift, kCtrl, kAlt, kF6, kF8, kWin}) fake->hold_key(vk, false);
        for (std::uint32_t vk : keys) fake->hold_key(vk, true);
        const Nanos sleep = watcher->poll();
        watcher->settle();
        return sleep;
    }
    bool running() const { return engine->status().running; }
    void configure(std::uint32_t vk, bool ctrl, bool shift, bool alt, const char* mode = "toggle") {
        Config c;
        c.hotkeyVk = vk;
        c.hotkeyCtrl = ctrl;
        c.hotkeyShift = shift;
        c.hotkeyAlt = alt;
        c.mode = choice_named<HotkeyMode>(mode);
        engine->apply_config(c);
        poll({});  // seen released: armed again
    }
    std::unique_ptr<HotkeyWatcher> watcher;
};

TEST_F(Hotkey, ModifiersMustMatchExactlyInBothDirections) {
    struct Row {
        std::uint32_t vk;
        bool ctrl, shift, alt;
        std::initializer_list<std::uint32_t> held;
        bool pressed;
    };
    const Row rows[] = {
        {kF6, false, false, false, {kF6}, true},       {kF6, false, false, false, {kCtrl, kF6}, false},
        {kF8, true, false, false, {kCtrl, kF8}, true}, {kF8, true, false, false, {kCtrl, kShift, kF8}, false},
        {kF8, true, false, false, {kCtrl}, false},     {kF8, true, true, true, {kCtrl, kShift, kAlt, kF8}, true},
        {kF8, false, false, true, {kAlt, kF8}, true},  {kF8, false, false, true, {kF8}, false},
        {kF6, false, false, false, {kWin, kF6}, true},  // the logo keys are never read
        {0, false, false, false, {kF6}, false},         // no hotkey
    };
    for (const Row& r : rows) {
        engine->stop();
        configure(r.vk, r.ctrl, r.shift, r.alt);
        poll(r.held);
        EXPECT_EQ(running(), r.pressed) << "vk " << r.vk << " with " << r.held.size() << " keys";
    }
}

TEST_F(Hotkey, ToggleActsOncePerPress) {
    EXPECT_EQ(poll({kF6}), HotkeyWatcher::kPollInterval);
    EXPECT_TRUE(running());
    poll({kF6});
    poll({kF6});
    EXPECT_TRUE(running());  // held: no second switch
    poll({});
    poll({kF6});
    EXPECT_FALSE(running());
    EXPECT_EQ(engine->status().message, "Stopped");
}

TEST_F(Hotkey, HoldRunsExactlyWhileTheCombinationIsHeld) {
    configure(kF6, false, false, false, "hold");
    poll({kF6});
    EXPECT_TRUE(running());
    poll({kF6});
    EXPECT_TRUE(running());
    poll({});
    EXPECT_FALSE(running());
    // A start from elsewhere lasts until the next poll.
    engine->start();
    poll({});
    EXPECT_FALSE(running());
    // A run that ended while the key is held starts again at the next poll.
    poll({kF6});
    engine->stop();
    poll({kF6});
    EXPECT_TRUE(running());
}

TEST_F(Hotkey, ModeOtherThanExactlyHoldIsToggle) {
    for (const char* mode : {"Hold", "", "HOLD"}) {
        engine->stop();
        configure(kF6, false, false, false, mode);
        poll({kF6});
        poll({});
        EXPECT_TRUE(running()) << mode;  // toggle: the release does not stop
    }
}

TEST_F(Hotkey, AConfigurationChangeWhileHeldDisarmsUntilReleased) {
    poll({kF6});
    ASSERT_TRUE(running());
    engine->apply_config(Config{});  // e.g. a slider moved while F6 is down
    poll({kF6});
    poll({kF6});
    EXPECT_TRUE(running());
    poll({});  // released: armed again, nothing happens in this poll
    EXPECT_TRUE(running());
    poll({kF6});
    EXPECT_FALSE(running());
}

// In hold mode the held key would start the run again at once after a stop.
TEST_F(Hotkey, InHoldModeAConfigurationChangeWhileHeldKeepsAStoppedRunStopped) {
    configure(kF6, false, false, false, "hold");
    poll({kF6});
    ASSERT_TRUE(running());
    Config c;
    c.mode = HotkeyMode::Hold;
    engine->apply_config(c);  // the same hotkey, e.g. a slider moved while F6 is held
    engine->stop();
    poll({kF6});
    poll({kF6});
    EXPECT_FALSE(running()) << "the held hotkey restarted the run";
    poll({});
    poll({kF6});
    EXPECT_TRUE(running()) << "armed again once released";
}

// The watcher reads the settings, then the keyboard with no engine lock
// held: a change that lands in between must not count as "seen released"
// for the new hotkey.
TEST_F(Hotkey, WhatAPollSawIsIgnoredWhenTheSettingsChangedMeanwhile) {
    struct Case {
        const char* what;
        std::function<void(Engine&)> change;
    };
    const Case cases[] = {
        {"a new hotkey",
         [](Engine& e) {
             Config c;
             c.hotkeyVk = kF8;
             e.apply_config(c);
         }},
        {"a capture begun and ended",
         [](Engine& e) {
             e.set_capturing(true);
             Config c;
             c.hotkeyVk = kF8;
             e.apply_config(c);
             e.set_capturing(false);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        engine->stop();
        configure(kF6, false, false, false);
        // F8 is already held while the poll reads the keyboard for F6.
        fake->hold_key(kF8, true);
        ChangingKeys* keys = nullptr;
        auto reader = std::make_unique<ChangingKeys>(fake->open_key_reader(), [&] { k.change(*engine); });
        keys = reader.get();
        HotkeyWatcher racing(engine, std::move(reader), *fake);
        racing.poll();  // F6 is up: for the old settings that would re-arm
        racing.settle();
        keys->change = nullptr;
        racing.poll();  // F8, the new hotkey, is held: not yet seen released
        racing.settle();
        EXPECT_FALSE(running()) << "acted on a hotkey it never saw released";
        fake->hold_key(kF8, false);
        racing.poll();
        racing.settle();
        fake->hold_key(kF8, true);
        racing.poll();
        EXPECT_TRUE(running());
        fake->hold_key(kF8, false);
    }
}

// A keyboard run of an upper-case letter holds Shift around each key: the
// watcher must not take that Shift for the user's, which would read the held
// hotkey as let go and pressed again and stop the run after one key.
TEST_F(Hotkey, AModifierThatTheRunHoldsIsLeftOut) {
    KeySet shift;
    shift.add(kShift);
    for (const char* mode : {"toggle", "hold"}) {
        SCOPED_TRACE(mode);
        engine->stop();
        configure(kF6, false, false, false, mode);
        poll({kF6, kShift});
        EXPECT_FALSE(running()) << "the user's own Shift still counts";
        poll({});
        poll({kF6});
        ASSERT_TRUE(running());
        for (int i = 0; i < 3; ++i) {
            fake->set_held_by_runs(shift);  // the run's Shift is down
            poll({kF6, kShift});
            fake->set_held_by_runs({});
            poll({kF6});
        }
        EXPECT_TRUE(running()) << "the run's own Shift switched it";
        fake->set_held_by_runs({});
    }
}

// A modifier that goes down while the combination is held does not let it
// go: the combination is pressed once, whether the extra modifier is the
// user's or the run's Shift shown late by the reader. A missing wanted
// modifier still lets it go.
TEST_F(Hotkey, AnExtraModifierWhileTheCombinationIsHeldDoesNotSwitchAgain) {
    for (const char* mode : {"toggle", "hold"}) {
        SCOPED_TRACE(mode);
        engine->stop();
        configure(kF8, true, false, false, mode);
        poll({kCtrl, kF8});
        ASSERT_TRUE(running());
        for (int i = 0; i < 3; ++i) {
            poll({kCtrl, kShift, kF8});
            poll({kCtrl, kF8});
        }
        EXPECT_TRUE(running()) << "a Shift while Ctrl+F8 was held switched the run";
        poll({kF8});
        poll({kCtrl, kF8});
        EXPECT_EQ(running(), std::string(mode) == "hold") << "Ctrl let go and pressed again is a new press";
        poll({});
    }
}

TEST_F(Hotkey, CaptureSilencesTheWatcherUntilTheRecordedKeyIsReleased) {
    engine->set_capturing(true);
    EXPECT_EQ(poll({kF6}), HotkeyWatcher::kCapturePollInterval);
    EXPECT_FALSE(running());
    // Ctrl+F8 recorded on key-down; capture ends while it is still held.
    Config c;
    c.hotkeyVk = kF8;
    c.hotkeyCtrl = true;
    engine->apply_config(c);
    engine->set_capturing(false);
    EXPECT_EQ(poll({kCtrl, kF8}), HotkeyWatcher::kPollInterval);
    poll({kCtrl, kF8});
    EXPECT_FALSE(running());
    poll({});
    poll({kCtrl, kF8});
    EXPECT_TRUE(running());
}

TEST_F(Hotkey, PreviousStateIsHeldReleasedThroughACapture) {
    poll({kF6});  // starts
    engine->set_capturing(true);
    poll({kF6});
    engine->set_capturing(false);
    poll({});     // re-arms
    poll({kF6});  // a fresh press after capture: previous was held at "not pressed"
    EXPECT_FALSE(running());
}

TEST_F(Hotkey, HoldWithARefusedStartKeepsTryingAndStaysStopped) {
    Config c;
    c.rate = 0;
    c.mode = HotkeyMode::Hold;
    engine->apply_config(c);
    poll({});
    for (int i = 0; i < 3; ++i) {
        poll({kF6});
        EXPECT_FALSE(running());
        EXPECT_EQ(engine->status().message, "Rate must be greater than 0");
    }
}

TEST(HotkeyThread, TheWatcherThreadStartsAndStopsTheEngine) {
    auto fake = std::make_shared<testing::FakePlatform>();
    fake->run_watcher = true;
    fake->park_workers = true;
    auto engine = Engine::create(fake->platform());
    ASSERT_TRUE(HotkeyWatcher::launch(engine));
    // Two more polls: the second began after the keys changed and has acted.
    const auto fresh_poll = [&] {
        const std::uint64_t polls = fake->watcher_polls.load();
        return testing::eventually([&] { return fake->watcher_polls.load() >= polls + 2; });
    };
    fake->hold_key(kF6, true);
    EXPECT_TRUE(testing::eventually([&] { return engine->status().running; }));
    fake->hold_key(kF6, false);
    ASSERT_TRUE(fresh_poll());  // the release was seen
    EXPECT_TRUE(engine->status().running);
    fake->hold_key(kF6, true);
    EXPECT_TRUE(testing::eventually([&] { return !engine->status().running; }));
}

TEST(HotkeyThread, FailsToStartWhenItsThreadCannotBeCreated) {
    auto fake = std::make_shared<testing::FakePlatform>();
    fake->refuse_threads = true;
    EXPECT_FALSE(HotkeyWatcher::launch(Engine::create(fake->platform())));
}

// A watcher that waits for key events reads the settings and the running
// flag again only when woken: the engine wakes its reader for every change of
// either, and for nothing else.
TEST_F(Hotkey, TheEngineWakesTheWatchersReaderForEveryChangeItActsOn) {
    class CountingWakes final : public KeyStateReader {
    public:
        bool is_down(std::uint32_t) override { return false; }
        void wake() noexcept override { wakes.fetch_add(1); }
        std::atomic<int> wakes{0};
    };
    CountingWakes keys;
    engine->on_change([&keys] { keys.wake(); });
    struct Row {
        const char* what;
        std::function<void(Engine&)> change;
        int wakes;
    };
    const Row rows[] = {
        {"a configuration", [](Engine& e) { e.apply_config(Config{}); }, 1},
        {"a capture begins", [](Engine& e) { e.set_capturing(true); }, 1},
        {"a capture ends", [](Engine& e) { e.set_capturing(false); }, 1},
        {"a start", [](Engine& e) { e.start(); }, 1},
        {"a stop", [](Engine& e) { e.stop(); }, 1},
        {"a stop while idle changes nothing", [](Engine& e) { e.stop(); }, 0},
        {"a status changes nothing", [](Engine& e) { static_cast<void>(e.status()); }, 0},
    };
    for (const Row& r : rows) {
        const int before = keys.wakes.load();
        r.change(*engine);
        EXPECT_EQ(keys.wakes.load() - before, r.wakes) << r.what;
    }
}

}  // namespace
}  // namespace strikeloom
