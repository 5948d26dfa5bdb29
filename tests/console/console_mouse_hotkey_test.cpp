// strikeloom-console on the x11 backend with a mouse button as its hotkey,
// pressed with xdotool: the middle button and the side buttons (X buttons
// 2, 8 and 9) start and stop a run, and a run that would click its
// hotkey's button is refused, saying why.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "console/console_answer.h"
#include "support/child_process.h"

namespace strikeloom::testing {
namespace {

using namespace std::chrono_literals;

class ConsoleMouseHotkey : public ::testing::Test {
protected:
    void SetUp() override {
        Env env = current_environment();
        env.erase("WAYLAND_DISPLAY");
        console = std::make_unique<ChildProcess>(std::vector<std::string>{STRIKELOOM_CONSOLE, "--backend", "x11"}, env);
    }
    void TearDown() override {
        for (const char* button : {"2", "8", "9"}) xdotool({"mouseup", button});
    }

    nlohmann::json ask(const std::string& line) { return ask_console(*console, line); }
    void configure(unsigned hotkey, const char* button) {
        ask(std::string(R"({"cmd":"set_config","args":{"config":{"rate":50,"unit":"s","button":")") + button +
            R"(","clickType":"single","mode":"toggle","inputType":"mouse","keyVk":0,"hotkeyVk":)" +
            std::to_string(hotkey) + R"(,"clickLimit":0,"timeLimit":0,"cpsOffsetEnabled":false}}})");
    }
    bool running() { return ask(R"({"cmd":"get_status"})").value("running", false); }
    // Polls the status until it shows `wanted`, within a generous limit.
    bool becomes(bool wanted) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (running() != wanted) {
            if (std::chrono::steady_clock::now() > deadline) return false;
        }
        return true;
    }
    int xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"/usr/bin/xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        ChildProcess tool(argv, current_environment());
        return tool.wait().value_or(-1);
    }

    std::unique_ptr<ChildProcess> console;
};

TEST_F(ConsoleMouseHotkey, MiddleAndSideButtonsStartAndStopARun) {
    // The run's clicks land on the bare root window.
    xdotool({"mousemove", "5", "5"});
    const std::pair<const char*, unsigned> buttons[] = {{"2", 0x04}, {"8", 0x05}, {"9", 0x06}};
    for (const auto& [button, vk] : buttons) {
        SCOPED_TRACE(std::string("button ") + button);
        configure(vk, "left");
        ASSERT_FALSE(running());
        ASSERT_EQ(xdotool({"click", button}), 0);
        ASSERT_TRUE(becomes(true)) << console->error_output();
        ASSERT_EQ(xdotool({"click", button}), 0);
        ASSERT_TRUE(becomes(false)) << console->error_output();
    }
}

TEST_F(ConsoleMouseHotkey, ARunThatClicksItsHotkeysButtonIsRefused) {
    configure(0x04, "middle");
    const nlohmann::json answer = ask(R"({"cmd":"start"})");
    EXPECT_FALSE(answer.value("running", true));
    EXPECT_EQ(answer.value("message", ""), "The hotkey is the button this run clicks: choose another hotkey or button");
}

}  // namespace
}  // namespace strikeloom::testing
