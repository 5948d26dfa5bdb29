// Where a backend's input reaches, as the backends state it: the null
// backend taken because nothing else can run refuses every start with the
// reason, the one the user named is a dry run that says so, and the engine
// learns either from the facts alone.
#include <stdlib.h>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/messages.h"
#include "hotkey/hotkey_watcher.h"
#include "platform/backends.h"
#include "support/engine_fixture.h"

namespace strikeloom {
namespace {

using testing::eventually;

// The environment of a machine with no display and no session; put back
// as it was afterwards.
class NoDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }

private:
    static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(NoDesktop, TheFallbackRefusesToStartAndSaysWhy) {
    const BackendChoice choice = open_backend("");
    ASSERT_TRUE(choice.platform) << choice.error;
    EXPECT_EQ(choice.name, "null");
    const InputFacts facts = choice.platform->input().facts();
    EXPECT_EQ(facts.reach, Reach::Nowhere);
    EXPECT_FALSE(facts.dry_run);
    EXPECT_EQ(facts.why_nowhere, "x11: no display (DISPLAY is not set)");

    const auto engine = Engine::create(choice.platform);
    ASSERT_TRUE(HotkeyWatcher::launch(engine));
    Config config;
    config.hotkeyVk = 0;
    engine->apply_config(config);
    for (const auto start : {&Engine::start, &Engine::toggle}) {
        ((*engine).*start)();
        const Status status = engine->status();
        EXPECT_FALSE(status.running);
        EXPECT_EQ(status.count, 0u);
        EXPECT_EQ(status.message,
                  "Could not start clicking: no input can reach this desktop (x11: no display (DISPLAY is not set))");
    }
}

TEST_F(NoDesktop, TheNullBackendNamedIsADryRunThatSaysSo) {
    const BackendChoice choice = open_backend("null");
    ASSERT_TRUE(choice.platform) << choice.error;
    EXPECT_TRUE(choice.platform->input().facts().dry_run);
    EXPECT_TRUE(choice.platform->report().missing.empty());

    const auto engine = Engine::create(choice.platform);
    ASSERT_TRUE(HotkeyWatcher::launch(engine));
    Config config;
    config.hotkeyVk = 0;
    config.rate = 50;
    engine->apply_config(config);
    engine->toggle();
    EXPECT_TRUE(engine->status().running) << "a toggle answers running at once, as the examples show";
    ASSERT_TRUE(eventually([&] { return engine->status().count >= 2; })) << "the engine counts its dry clicks";
    EXPECT_EQ(engine->status().message, messages::kClickingDryRun);
    engine->stop();
    EXPECT_TRUE(testing::workers_ended(*engine));
}

}  // namespace
}  // namespace strikeloom
