// An engine on the real x11 backend, a listener window that counts what
// reaches the server, and a connection of the test's own to press keys and
// move the pointer with.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "hotkey/hotkey_watcher.h"
#include "platform/backends.h"
#include "support/engine_fixture.h"
#include "support/poll_counting.h"

// Xlib last: its macros (None, Status, Bool) would clash with the names above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>

#include "support/x_listener.h"
#undef Status

namespace strikeloom::testing {

class X11EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        BackendChoice x11 = open_backend("x11");
        ASSERT_TRUE(x11.platform) << x11.error;
        watcher = std::make_unique<PollCounting>(x11.platform);
        platform = watcher->platform();
        listener = std::make_unique<Listener>();
        ASSERT_NE(listener->display(), nullptr);
        control = XOpenDisplay(nullptr);
        ASSERT_NE(control, nullptr);
        move_pointer(960, 540);
        engine = Engine::create(platform);
        ASSERT_TRUE(HotkeyWatcher::launch(engine));
        // Every engine's watcher lives on; each test gives its own a hotkey no
        // other test presses, and none at the end.
        Config quiet;
        quiet.hotkeyVk = 0;
        engine->apply_config(quiet);
    }
    void TearDown() override {
        if (engine) {
            Config quiet;
            quiet.hotkeyVk = 0;
            engine->apply_config(quiet);
            engine->stop();
            EXPECT_TRUE(workers_ended(*engine));
        }
        if (control != nullptr) {
            for (int k = 8; k < 256; ++k) XTestFakeKeyEvent(control, static_cast<unsigned>(k), False, CurrentTime);
            for (unsigned b = 1; b <= 3; ++b) XTestFakeButtonEvent(control, b, False, CurrentTime);
            XSync(control, False);
            XCloseDisplay(control);
        }
    }

    void move_pointer(int x, int y) {
        XTestFakeMotionEvent(control, 0, x, y, CurrentTime);
        XSync(control, False);
    }
    void key(KeySym sym, bool down) {
        XTestFakeKeyEvent(control, XKeysymToKeycode(control, sym), down ? True : False, CurrentTime);
        XSync(control, False);
    }
    // The pointer's button state as the server holds it.
    unsigned int pointer_buttons() {
        Window root = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned int mask = 0;
        XQueryPointer(control, DefaultRootWindow(control), &root, &child, &rx, &ry, &wx, &wy, &mask);
        return mask & (Button1Mask | Button2Mask | Button3Mask);
    }
    bool any_key_down() {
        char keys[32];
        XQueryKeymap(control, keys);
        for (char k : keys) {
            if (k != 0) return true;
        }
        return false;
    }
    // Runs to the end (a limit or a failsafe).
    Status run_to_end(const Config& config) {
        engine->apply_config(config);
        engine->start();
        EXPECT_TRUE(eventually([&] { return !engine->status().running; })) << "the run did not end";
        EXPECT_TRUE(workers_ended(*engine));
        return engine->status();
    }
    static Config quiet_config() {
        Config c;
        c.hotkeyVk = 0;
        c.cpsOffsetEnabled = false;
        return c;
    }

    // Returns once the hotkey watcher has polled the keyboard as it is now.
    void settle() const { watcher->wait_for_a_fresh_poll(); }

    // The x11 platform, with the watcher's polls counted.
    std::unique_ptr<PollCounting> watcher;
    std::shared_ptr<Platform> platform;
    std::unique_ptr<Listener> listener;
    Display* control = nullptr;
    std::shared_ptr<Engine> engine;
    std::vector<SeenEvent> seen;
};

}  // namespace strikeloom::testing
