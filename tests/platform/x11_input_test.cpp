// Runs of the engine on the x11 backend, counted at a window of the X
// server: buttons, keys with Shift, and the release on the way out.
#include "config/config_json.h"
#include "x11_engine_fixture.h"

#include <X11/keysym.h>

#include "platform/x11/keymap.h"

namespace strikeloom {
namespace {

using testing::count_of;
using testing::SeenEvent;

class X11Input : public testing::X11EngineTest {};

TEST_F(X11Input, ClickLimitDeliversExactlyThatManyClicksOfTheRightButton) {
    Config c = quiet_config();
    c.rate = 1000;
    c.button = ClickButton::Right;
    c.clickLimit = 50;
    const Status s = run_to_end(c);
    EXPECT_EQ(s.count, 50u);
    EXPECT_EQ(s.message, "Reached 50 clicks");
    listener->collect_until(seen, [](const std::vector<SeenEvent>& e) { return count_of(e, ButtonRelease, 3) >= 50; });
    listener->collect(seen, 200'000'000);  // nothing more may come
    EXPECT_EQ(count_of(seen, ButtonPress, 3), 50);
    EXPECT_EQ(count_of(seen, ButtonRelease, 3), 50);
    EXPECT_EQ(seen.size(), 100u) << "only the right button";
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].type, i % 2 == 0 ? ButtonPress : ButtonRelease) << i;
    }
    EXPECT_EQ(pointer_buttons(), 0u);
}

TEST_F(X11Input, ButtonsByName) {
    struct Case {
        const char* button;
        unsigned int number;
    };
    for (const Case& k : {Case{"left", 1}, Case{"middle", 2}, Case{"Right", 1}, Case{"", 1}}) {
        SCOPED_TRACE(k.button);
        Config c = quiet_config();
        c.rate = 200;
        c.button = choice_named<ClickButton>(k.button);
        c.clickLimit = 3;
        EXPECT_EQ(run_to_end(c).count, 3u);
        seen.clear();
        listener->collect_until(seen, [&](const std::vector<SeenEvent>& e) {
            return count_of(e, ButtonRelease, k.number) >= 3;
        });
        EXPECT_EQ(count_of(seen, ButtonPress, k.number), 3);
        EXPECT_EQ(seen.size(), 6u);
    }
}

TEST_F(X11Input, UpperCaseKeyIsShiftPlusTheLetterThroughXTest) {
    Config c = quiet_config();
    c.rate = 50;
    c.inputType = InputType::Keyboard;
    c.keyVk = 0x41;
    c.keyUpper = true;
    c.dutyCycle = 20;
    engine->apply_config(c);
    engine->start();
    ASSERT_TRUE(testing::eventually([&] { return engine->status().count >= 3; }));
    EXPECT_EQ(engine->status().message, "Clicking (XTest \u2014 enable uinput for kernel input)");
    engine->stop();
    ASSERT_TRUE(testing::workers_ended(*engine));
    // Every click made, and the one a stop may have cut short, ends with
    // Shift coming up.
    const x11::KeyMap map(listener->display());
    const unsigned shift = map.keycode(0x10), a = map.keycode(0x41);
    const std::size_t clicks = engine->status().count;
    listener->collect_until(seen, [&](const std::vector<SeenEvent>& e) {
        return e.size() >= 4 * clicks && e.size() % 4 == 0 && e.back().type == KeyRelease && e.back().detail == shift;
    });
    ASSERT_GE(seen.size(), 12u);
    ASSERT_EQ(seen.size() % 4, 0u) << "whole clicks only";
    for (std::size_t i = 0; i < seen.size(); i += 4) {
        EXPECT_EQ(seen[i].type, KeyPress);
        EXPECT_EQ(seen[i].detail, shift);
        EXPECT_EQ(seen[i + 1].type, KeyPress);
        EXPECT_EQ(seen[i + 1].detail, a);
        EXPECT_EQ(seen[i + 1].keysym, static_cast<KeySym>(XK_A)) << "the letter arrives upper case";
        EXPECT_EQ(seen[i + 2].type, KeyRelease);
        EXPECT_EQ(seen[i + 2].detail, a);
        EXPECT_EQ(seen[i + 3].type, KeyRelease);
        EXPECT_EQ(seen[i + 3].detail, shift);
    }
    EXPECT_FALSE(any_key_down());
}

TEST_F(X11Input, KeysWithoutShiftAndKeysWithoutAKey) {
    Config c = quiet_config();
    c.rate = 100;
    c.inputType = InputType::Keyboard;
    c.keyUpper = true;
    c.clickLimit = 2;

    c.keyVk = 0x7C;  // F13: the key where the kernel puts it
    EXPECT_EQ(run_to_end(c).count, 2u);
    listener->collect_until(seen, [](const std::vector<SeenEvent>& e) { return e.size() >= 4; });
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(count_of(seen, KeyPress, 191), 2);

    seen.clear();
    c.keyVk = 0xE8;  // no key: nothing is sent and the run goes on
    const Status s = run_to_end(c);
    EXPECT_EQ(s.count, 2u);
    EXPECT_EQ(s.message, "Reached 2 clicks");
    listener->collect(seen, 200'000'000);
    EXPECT_TRUE(seen.empty());
}

TEST_F(X11Input, MouseRunsSayClicking) {
    Config c = quiet_config();
    c.rate = 20;
    c.inputType = InputType::Keyboard;  // without a key: a mouse run
    c.keyVk = 0;
    engine->apply_config(c);
    engine->start();
    ASSERT_TRUE(testing::eventually([&] { return engine->status().count >= 1; }));
    EXPECT_EQ(engine->status().message, "Clicking");
}

// The way out of the process: the run is not stopped, yet nothing stays
// down and nothing is pressed after the release. Each press is held 4.75 s
// of every 5 s, longer than the test takes to look even on a loaded machine;
// after the release it waits for the run's next click, which must not land.
TEST_F(X11Input, ReleaseHeldInputLeavesNoButtonDown) {
    Config c = quiet_config();
    c.rate = 0.2;
    c.dutyCycle = 95;
    engine->apply_config(c);
    engine->start();
    listener->collect_until(seen, [](const std::vector<SeenEvent>& e) { return count_of(e, ButtonPress, 1) >= 1; });
    ASSERT_EQ(count_of(seen, ButtonPress, 1), 1);
    ASSERT_EQ(pointer_buttons(), static_cast<unsigned>(Button1Mask)) << "pressed while the test looks";
    platform->release_held_input();
    EXPECT_EQ(pointer_buttons(), 0u);

    seen.clear();
    ASSERT_TRUE(testing::eventually([&] { return engine->status().count >= 2; }));
    listener->collect(seen, 200'000'000);
    EXPECT_EQ(count_of(seen, ButtonPress, 1), 0) << "a press landed after the release";
    EXPECT_EQ(pointer_buttons(), 0u);
    EXPECT_TRUE(engine->status().running) << "the run itself goes on";
}

TEST_F(X11Input, ReleaseHeldInputLeavesNoKeyDown) {
    Config c = quiet_config();
    c.rate = 0.2;
    c.dutyCycle = 95;
    c.inputType = InputType::Keyboard;
    c.keyVk = 0x51;
    c.keyUpper = true;
    engine->apply_config(c);
    engine->start();
    listener->collect_until(seen, [](const std::vector<SeenEvent>& e) {
        return count_of(e, KeyPress, 24) >= 1;  // Q
    });
    ASSERT_TRUE(any_key_down());
    platform->release_held_input();
    EXPECT_FALSE(any_key_down());
    seen.clear();
    ASSERT_TRUE(testing::eventually([&] { return engine->status().count >= 2; }));
    listener->collect(seen, 200'000'000);
    EXPECT_EQ(count_of(seen, KeyPress, 24), 0);
    EXPECT_FALSE(any_key_down());
}

}  // namespace
}  // namespace strikeloom
