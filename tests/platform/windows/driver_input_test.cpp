// Key runs through the Interception driver, against a stand-in for its
// library (fake_interception.cpp) that lies beside this program, where the
// backend looks for it: the keyboard is found at device 3 by trying devices
// 1, 2, 3 once per run, and each stroke carries the key's scan code with
// the key-up and E0 bits in its state.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "engine/engine.h"
#include "platform/backends.h"
#include "support/engine_fixture.h"

namespace strikeloom::testing {
namespace {

struct Sent {
    int device;
    int code;
    int state;
    bool accepted;

    bool operator==(const Sent&) const = default;
};

// GetModuleHandleW finds the library only if it is already loaded and does not load it. Callers
// use the result without a null check, which is why SetUp asserts the module before its first
// call.
template <class Fn>
Fn fake(const char* name) {
    HMODULE module = GetModuleHandleW(L"interception.dll");
    return module == nullptr ? nullptr : reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

std::vector<Sent> sent() {
    const auto read = fake<int (*)(int*, int)>("fake_interception_sent");
    constexpr std::size_t kMost = 1024;
    std::vector<int> raw(4 * kMost);
    const auto n = static_cast<std::size_t>(read(raw.data(), static_cast<int>(kMost)));
    std::vector<Sent> out;
    // The library returns how many strokes it holds, not how many it copied: with 1030 recorded, n
    // is 1030 but raw has 1024, so both limits are needed.
    for (std::size_t i = 0; i < n && i < kMost; ++i) {
        out.push_back({raw[4 * i], raw[4 * i + 1], raw[4 * i + 2], raw[4 * i + 3] != 0});
    }
    return out;
}

std::pair<int, int> contexts() {
    int created = 0;
    int destroyed = 0;
    fake<void (*)(int*, int*)>("fake_interception_contexts")(&created, &destroyed);
    return {created, destroyed};
}

class DriverInput : public ::testing::Test {
protected:
    void SetUp() override {
        BackendChoice choice = open_backend("windows");
        ASSERT_TRUE(choice.platform) << choice.error;
        platform = choice.platform;
        ASSERT_NE(GetModuleHandleW(L"interception.dll"), nullptr) << "the stand-in was not loaded";
        engine = Engine::create(platform);
        ASSERT_TRUE(engine);
        fake<void (*)()>("fake_interception_clear")();
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a failed assertion in SetUp, when engine may still
        // be null.
        if (engine) {
            engine->stop();
            EXPECT_TRUE(workers_ended(*engine));
        }
    }
    Status run(const Config& c) {
        engine->apply_config(c);
        engine->start();
        EXPECT_TRUE(within(std::chrono::seconds(30), [&] { return !engine->status().running; }));
        EXPECT_TRUE(workers_ended(*engine));
        return engine->status();
    }
    static Config key_run(std::uint32_t vk, bool upper, std::uint64_t clicks) {
        Config c;
        c.hotkeyVk = 0;
        c.inputType = InputType::Keyboard;
        c.keyVk = vk;
        c.keyUpper = upper;
        // 100 clicks a second leave 10 ms for each, and a duty cycle of 10 holds the key for 1 ms
        // of that.
        c.rate = 100;
        c.dutyCycle = 10;
        c.clickLimit = clicks;
        return c;
    }

    std::shared_ptr<Platform> platform;
    std::shared_ptr<Engine> engine;
};

TEST_F(DriverInput, FindsTheKeyboardOncePerRunAndSendsExtendedStates) {
    constexpr std::uint64_t kClicks = 100;  // a second: long enough to read its message
    EXPECT_TRUE(platform->report().kernel_input);
    const auto [created_before, destroyed_before] = contexts();
    // The second round shows that the device found is not remembered: the search starts again at
    // device 1.
    for (int round = 0; round < 2; ++round) {
        fake<void (*)()>("fake_interception_clear")();
        engine->apply_config(key_run(0x27, false, kClicks));  // Right arrow: extended
        engine->start();
        EXPECT_TRUE(
            within(std::chrono::seconds(30), [&] { return engine->status().message == "Clicking (kernel input)"; }));
        EXPECT_TRUE(within(std::chrono::seconds(30), [&] { return !engine->status().running; }));
        EXPECT_TRUE(workers_ended(*engine));
        // The search, in every run, then every stroke straight to device 3.
        std::vector<Sent> expected = {{1, 0x4D, 2, false}, {2, 0x4D, 2, false}, {3, 0x4D, 2, true}, {3, 0x4D, 3, true}};
        // Starts at 1 because the accepted press that ended the search is already the first
        // click's. The list above has 4 strokes and the other 99 clicks add 198, so 202 are
        // expected.
        for (std::uint64_t click = 1; click < kClicks; ++click) {
            expected.push_back({3, 0x4D, 2, true});
            expected.push_back({3, 0x4D, 3, true});
        }
        EXPECT_EQ(sent(), expected) << "round " << round;
    }
    const auto [created, destroyed] = contexts();
    EXPECT_EQ(created - created_before, 2) << "one context per run";
    EXPECT_EQ(destroyed - destroyed_before, 2) << "each destroyed at the run's end";
}

TEST_F(DriverInput, UpperCaseLettersGoWithShift) {
    EXPECT_EQ(run(key_run(0x41, true, 1)).count, 1u);
    // The search is done with the first stroke of the press, here Shift, so devices 1 and 2 refuse
    // 0x2A and never see the letter. Neither key is extended, so the states are plain 0 for down
    // and 1 for up.
    const std::vector<Sent> expected = {
        {1, 0x2A, 0, false}, {2, 0x2A, 0, false}, {3, 0x2A, 0, true},
        {3, 0x1E, 0, true},  {3, 0x1E, 1, true},  {3, 0x2A, 1, true},
    };
    EXPECT_EQ(sent(), expected);
}

TEST_F(DriverInput, MouseRunsNeverAskForTheDriver) {
    const auto before = contexts();
    Config c;
    c.hotkeyVk = 0;
    c.rate = 100;
    c.clickLimit = 3;
    engine->apply_config(c);
    engine->start();
    EXPECT_TRUE(within(std::chrono::seconds(30), [&] { return engine->status().count >= 1; }));
    EXPECT_EQ(engine->status().message, "Clicking");
    EXPECT_TRUE(within(std::chrono::seconds(30), [&] { return !engine->status().running; }));
    // Equal counts mean that not even a context was asked for; a key run would have raised both by
    // one.
    EXPECT_EQ(contexts(), before);
    EXPECT_TRUE(sent().empty());
}

}  // namespace
}  // namespace strikeloom::testing
