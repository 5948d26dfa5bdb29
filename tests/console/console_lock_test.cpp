// strikeloom-console on the x11 backend while the session's screen is
// locked, with the lock told as a desktop tells it: a screen saver on a
// private session bus, logind on a private bus in the system bus's place,
// and the X display's own screen saver. While it is locked a run going on
// stops with the reason and lets go of its key, F6 does nothing, and once
// it is unlocked F6 works again.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "console/console_answer.h"
#include "support/child_process.h"
#include "support/engine_fixture.h"
#include "support/session_bus.h"

// After gtest and the engine's headers: Xlib's macros clash with their names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace strikeloom::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kLocked = "Stopped: the screen is locked";

class ConsoleLock : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.ready() && system.ready()) << "dbus-daemon did not start";
        stand_in =
            std::make_unique<ChildProcess>(std::vector<std::string>{STRIKELOOM_LOCK_STAND_IN, "--session",
                                                                    session.address(), "--system", system.address()},
                                           Env{{"PATH", "/usr/bin:/bin"}});
        ASSERT_TRUE(stand_in->next_line([](const std::string& l) { return l == "ready"; })) << stand_in->error_output();

        control = XOpenDisplay(nullptr);
        ASSERT_NE(control, nullptr);
        Env env = current_environment();
        env["DBUS_SESSION_BUS_ADDRESS"] = session.address();
        env["DBUS_SYSTEM_BUS_ADDRESS"] = system.address();
        env["XDG_SESSION_ID"] = "c1";
        env.erase("XDG_SESSION_TYPE");
        env.erase("WAYLAND_DISPLAY");
        console = std::make_unique<ChildProcess>(std::vector<std::string>{STRIKELOOM_CONSOLE, "--backend", "x11"}, env);
        // A key run of the letter A, 20 a second, started and stopped by F6.
        ask(R"({"cmd":"set_config","args":{"config":{"rate":20,"unit":"s","button":"left","clickType":"single",)"
            R"("mode":"toggle","inputType":"keyboard","keyVk":65,"hotkeyVk":117,"clickLimit":0,"timeLimit":0,)"
            R"("cpsOffsetEnabled":false}}})");
    }
    void TearDown() override {
        if (control != nullptr) {
            XTestFakeKeyEvent(control, XKeysymToKeycode(control, XK_F6), False, CurrentTime);
            XSync(control, False);
            XCloseDisplay(control);
        }
    }

    nlohmann::json ask(const std::string& line) { return ask_console(*console, line); }
    nlohmann::json status() { return ask(R"({"cmd":"get_status"})"); }
    bool running() { return status().value("running", false); }
    std::string message() { return status().value("message", ""); }

    void tell(const std::string& command) {
        stand_in->write_line(command);
        ASSERT_TRUE(stand_in->next_line([](const std::string& l) { return l == "ok"; })) << command;
    }
    void tap_f6() {
        const KeyCode f6 = XKeysymToKeycode(control, XK_F6);
        XTestFakeKeyEvent(control, f6, True, CurrentTime);
        XSync(control, False);
        std::this_thread::sleep_for(20ms);  // a tap, as a finger makes it
        XTestFakeKeyEvent(control, f6, False, CurrentTime);
        XSync(control, False);
    }
    // Taps F6 until `done` holds (the console may take a moment to see the
    // lock, or its end, and the hotkey's press after a change of settings).
    bool tap_until(const std::function<bool()>& done) {
        return within(20s, [&] {
            tap_f6();
            return within(300ms, done);
        });
    }
    bool key_down() {
        char keys[32] = {};
        XQueryKeymap(control, keys);
        for (const char k : keys) {
            if (k != 0) return true;
        }
        return false;
    }

    // Starts the run with F6, locks with `lock`, and checks what the lock
    // does; then unlocks with `unlock` and checks that F6 works again.
    void locked_and_unlocked(const std::function<void()>& lock, const std::function<void()>& unlock) {
        ASSERT_TRUE(tap_until([&] { return running(); })) << "F6 did not start the run";
        lock();
        ASSERT_TRUE(within(20s, [&] { return !running(); })) << "the run went on while the screen was locked";
        EXPECT_EQ(message(), kLocked);
        EXPECT_TRUE(within(5s, [&] { return !key_down(); })) << "the run's key stayed down";
        EXPECT_NE(console->error_output().find(kLocked), std::string::npos) << console->error_output();

        // F6 does nothing: a refused start says the reason again, where a
        // refused rate had left its own message (the hotkey's press is seen
        // once the new settings have seen it released).
        ask(R"({"cmd":"set_config","args":{"config":{"rate":0,"unit":"s","button":"left","clickType":"single",)"
            R"("mode":"toggle","inputType":"keyboard","keyVk":65,"hotkeyVk":117,"clickLimit":0,"timeLimit":0}}})");
        EXPECT_EQ(ask(R"({"cmd":"start"})").value("message", ""), "Rate must be greater than 0");
        ask(R"({"cmd":"set_config","args":{"config":{"rate":20,"unit":"s","button":"left","clickType":"single",)"
            R"("mode":"toggle","inputType":"keyboard","keyVk":65,"hotkeyVk":117,"clickLimit":0,"timeLimit":0,)"
            R"("cpsOffsetEnabled":false}}})");
        bool started = false;
        EXPECT_TRUE(tap_until([&] {
            const nlohmann::json s = status();
            started = started || s.value("running", false);
            return s.value("message", "") == kLocked;
        })) << "F6 was not seen while the screen was locked";
        EXPECT_FALSE(started) << "F6 started a run while the screen was locked";
        EXPECT_FALSE(ask(R"({"cmd":"start"})").value("running", true)) << "a start began a run while locked";

        unlock();
        EXPECT_TRUE(tap_until([&] { return running(); })) << "F6 did not work again after the unlock";
        ask(R"({"cmd":"stop"})");
    }

    SessionBus session;
    SessionBus system;  // in the system bus's place
    std::unique_ptr<ChildProcess> stand_in;
    std::unique_ptr<ChildProcess> console;
    Display* control = nullptr;
};

TEST_F(ConsoleLock, TheScreenSaverServiceOnTheSessionBus) {
    locked_and_unlocked([&] { tell("screensaver on"); }, [&] { tell("screensaver off"); });
}

TEST_F(ConsoleLock, LogindsLockedHintForTheSession) {
    locked_and_unlocked([&] { tell("locked on"); }, [&] { tell("locked off"); });
    // The x11 backend here has no kernel input and reads no keyboard
    // devices: another session on the screen is no reason to hold it. The
    // lock that comes after it on the same bus ends, and F6 works.
    ASSERT_TRUE(tap_until([&] { return running(); }));
    tell("active off");
    tell("locked on");
    ASSERT_TRUE(within(20s, [&] { return !running(); }));
    tell("locked off");
    EXPECT_TRUE(tap_until([&] { return running(); })) << "held while another session had the screen";
    ask(R"({"cmd":"stop"})");
}

// The X server's own screen saver: any input ends it, F6's tap too, so only
// the stop is looked at here, and F6 once it is off.
TEST_F(ConsoleLock, TheXDisplaysScreenSaver) {
    ASSERT_TRUE(tap_until([&] { return running(); }));
    ASSERT_EQ(std::system("xset s activate"), 0);
    ASSERT_TRUE(within(20s, [&] { return !running(); })) << "the run went on with the screen saver on";
    EXPECT_EQ(message(), kLocked);
    ASSERT_EQ(std::system("xset s reset"), 0);
    EXPECT_TRUE(tap_until([&] { return running(); })) << "F6 did not work again";
    ask(R"({"cmd":"stop"})");
}

}  // namespace
}  // namespace strikeloom::testing
