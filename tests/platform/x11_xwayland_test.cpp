// The x11 backend on a Wayland desktop (XWayland; here Xvfb standing in
// for it, the session's type saying Wayland): its clicks and keys reach
// only X11 windows and it cannot follow the pointer or the keys elsewhere,
// which it states, and every run says so in its message.
#include <stdlib.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/messages.h"
#include "hotkey/hotkey_watcher.h"
#include "platform/backends.h"
#include "support/engine_fixture.h"

namespace strikeloom {
namespace {

using testing::eventually;

class ThroughXWayland : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* value = std::getenv("XDG_SESSION_TYPE")) saved_ = value;
        setenv("XDG_SESSION_TYPE", "wayland", 1);
    }
    void TearDown() override {
        if (saved_) {
            setenv("XDG_SESSION_TYPE", saved_->c_str(), 1);
        } else {
            unsetenv("XDG_SESSION_TYPE");
        }
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(ThroughXWayland, FactsReportAndEveryRunSayWhereTheInputGoes) {
    const BackendChoice choice = open_backend("x11");
    ASSERT_TRUE(choice.platform) << choice.error;
    Input& input = choice.platform->input();
    const InputFacts facts = input.facts();
    EXPECT_EQ(facts.reach, Reach::X11Windows);
    EXPECT_FALSE(facts.hotkey_everywhere);
    EXPECT_FALSE(input.reads_cursor());
    const PlatformReport& report = choice.platform->report();
    EXPECT_EQ(report.session, "wayland");
    EXPECT_FALSE(report.hotkey);
    EXPECT_FALSE(report.failsafes);
    ASSERT_FALSE(report.missing.empty());
    EXPECT_EQ(report.missing.back().what, Shortfall::What::OnlyX11Windows);

    const auto engine = Engine::create(choice.platform);
    ASSERT_TRUE(HotkeyWatcher::launch(engine));
    struct Case {
        bool key;
        bool corner;
        std::string_view message;
    };
    // No /dev/uinput here: keys go through XTest as well.
    const Case cases[] = {
        {false, false, messages::kClickingX11Only},
        {false, true, messages::kClickingX11OnlyNoFailsafe},
        {true, false, messages::kClickingX11Only},
    };
    for (const Case& c : cases) {
        Config config;
        config.hotkeyVk = 0;
        config.rate = 20;
        config.failsafeCorner = c.corner;
        if (c.key) {
            config.inputType = InputType::Keyboard;
            config.keyVk = 0x7C;  // F13: nothing a test window reacts to
        }
        engine->apply_config(config);
        engine->start();
        EXPECT_TRUE(eventually([&] { return engine->status().message == c.message; })) << c.message;
        EXPECT_TRUE(engine->status().running);
        engine->stop();
        EXPECT_TRUE(testing::workers_ended(*engine));
    }
}

}  // namespace
}  // namespace strikeloom
