// What every backend of the backend table must do, through the Input seam
// alone, run over each of them on this process's X server: a key its
// injector presses is held and then let go (also when the injector closes
// while the key is down, and when the program releases everything on its way
// out); its key reader sees what reaches the display; it reads the cursor
// exactly when it says it does; and what it says of its reach holds for its
// injectors. A backend that cannot run here (no /dev/uinput) is skipped
// with its reason.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "platform/backends.h"

namespace strikeloom {
namespace {

constexpr std::uint32_t kKeyA = 0x41;

// Polls `done` until it holds or the generous limit passes.
bool within_limit(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class BackendConformance : public ::testing::TestWithParam<std::string_view> {
protected:
    void SetUp() override {
        const BackendChoice choice = open_backend(GetParam());
        if (!choice.platform) GTEST_SKIP() << GetParam() << " cannot run here: " << choice.error;
        platform = choice.platform;
    }
    Input& input() { return platform->input(); }
    // Whether the backend's key reader follows the display's keyboard, which
    // holds what its own injectors press (a reader of the keyboards' devices
    // sees the user's keys only).
    bool reader_sees_own_keys() const {
        const InputFacts facts = platform->input().facts();
        return facts.hotkey_everywhere && !facts.hotkey_from_devices && facts.reach != Reach::Nowhere;
    }
    // Takes readings until the key's state is `down`, or the limit passes.
    static bool reads_key(KeyStateReader& keys, bool down) {
        return within_limit([&] {
            keys.wait_for_keys(std::chrono::milliseconds(2));
            keys.read_keyboard();
            return keys.is_down(kKeyA) == down;
        });
    }

    std::shared_ptr<Platform> platform;
};

TEST_P(BackendConformance, AKeyItPressesIsHeldAndLetGoAlsoWhenItsInjectorCloses) {
    InjectorRequest key;
    key.key = true;
    key.key_vk = kKeyA;
    const bool reaches = input().facts().reach != Reach::Nowhere;
    const std::unique_ptr<KeyStateReader> keys = input().open_key_reader();
    ASSERT_TRUE(keys);
    const bool sees = reader_sees_own_keys();

    BuiltInjector built = input().build_injector(key);
    ASSERT_TRUE(built.injector);
    EXPECT_EQ(built.reach == Reach::Nowhere, !reaches) << "the injector reaches where the facts say";
    built.injector->press();
    EXPECT_EQ(input().held_keys().contains(kKeyA), reaches) << "held exactly when something is sent";
    if (sees) {
        EXPECT_TRUE(reads_key(*keys, true)) << "its reader sees the key it pressed";
    }
    built.injector->release();
    EXPECT_TRUE(within_limit([&] { return !input().held_keys().contains(kKeyA); }));
    if (sees) {
        EXPECT_TRUE(reads_key(*keys, false));
    }

    // Closed while the key is down: the key goes up.
    built = input().build_injector(key);
    built.injector->press();
    if (sees) {
        ASSERT_TRUE(reads_key(*keys, true));
    }
    built.injector.reset();
    EXPECT_TRUE(within_limit([&] { return !input().held_keys().contains(kKeyA); }));
    if (sees) {
        EXPECT_TRUE(reads_key(*keys, false)) << "a closed injector lets go of its key";
    }
    if (!reaches) {
        EXPECT_FALSE(keys->is_down(kKeyA)) << "nothing sent, nothing read";
    }
}

TEST_P(BackendConformance, ReleasingEverythingOnTheWayOutLetsGoAndPressesNoMore) {
    InjectorRequest key;
    key.key = true;
    key.key_vk = kKeyA;
    const std::unique_ptr<KeyStateReader> keys = input().open_key_reader();
    const bool sees = reader_sees_own_keys();
    BuiltInjector built = input().build_injector(key);
    built.injector->press();
    if (sees) {
        ASSERT_TRUE(reads_key(*keys, true));
    }
    input().release_held_input();
    if (sees) {
        EXPECT_TRUE(reads_key(*keys, false));
    }
    built.injector->release();
    built.injector->press();  // refused from now on
    // Listed a moment longer as just let go, then no more.
    EXPECT_TRUE(within_limit([&] { return !input().held_keys().contains(kKeyA); }));
    if (sees) {
        keys->read_keyboard();
        EXPECT_FALSE(keys->is_down(kKeyA)) << "an injector presses nothing once everything was released";
    }
    built.injector.reset();
}

TEST_P(BackendConformance, ItReadsTheCursorExactlyWhenItSaysItDoes) {
    const std::unique_ptr<CursorProbe> probe = input().open_cursor_probe();
    if (input().reads_cursor()) {
        ASSERT_TRUE(probe) << "the display refused no connection here";
        const std::optional<CursorSample> sample = probe->sample();
        ASSERT_TRUE(sample) << "it says it reads the cursor, and reads nothing";
        EXPECT_GT(sample->width, 0);
        EXPECT_GT(sample->height, 0);
    } else if (probe) {
        EXPECT_FALSE(probe->sample()) << "it says it cannot read the cursor, and reads it";
    }
    // The report the page is shown says the same.
    EXPECT_EQ(platform->report().failsafes, input().reads_cursor());
}

INSTANTIATE_TEST_SUITE_P(EveryBackend, BackendConformance, ::testing::ValuesIn(backend_names()),
                         [](const ::testing::TestParamInfo<std::string_view>& backend) {
                             return std::string(backend.param);
                         });

}  // namespace
}  // namespace strikeloom
