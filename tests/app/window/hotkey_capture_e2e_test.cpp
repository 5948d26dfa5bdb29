// The program as a user meets it, driven from outside with xdotool: the
// window grows to its working size, Ctrl+F8 is recorded as the hotkey with
// the capture button, then starts and stops clicking anywhere on the screen,
// and still does after the program is closed and started again. Recording
// the hotkey never starts clicking by itself.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/support/shell_fixture.h"
#include "platform/backends.h"

// Xlib last: its macros (None, Status, Bool) would clash with the names above.
#include "support/x_listener.h"
#undef Status

namespace strikeloom::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Where the controls sit in the grown window, in its own coordinates. Read
// off screenshots of this program under Xvfb (`import -window root`, cut to
// the window); WebKitGTK lays the page out within a pixel of Chromium. The
// Simple tab's hotkey capture button spans x 27-241, y 215-250; the title
// bar's close button is centred at (795, 19).
constexpr Geometry kCaptureButton{27, 215, 214, 35};
constexpr int kCloseX = 795;
constexpr int kCloseY = 19;

// The listener: a corner of the screen outside the program's window, both
// at the loader's size and grown (both centred on the 1280 x 1024 screen).
constexpr Geometry kListenerArea{40, 40, 160, 160};

class HotkeyCaptureTest : public ShellTest {
protected:
    void SetUp() override {
        const auto names = backend_names();
        if (std::find(names.begin(), names.end(), "x11") == names.end()) {
            GTEST_SKIP() << "needs the x11 input backend";
        }
        ShellTest::SetUp();
        if (HasFatalFailure()) return;
        listener = std::make_unique<Listener>(x.name().c_str(), kListenerArea.x, kListenerArea.y,
                                              static_cast<unsigned>(kListenerArea.width),
                                              static_cast<unsigned>(kListenerArea.height));
        ASSERT_NE(listener->display(), nullptr);
    }

    void TearDown() override {
        // Nothing the test pressed stays down in the server for whoever
        // reads the keyboard next.
        x.xdotool({"keyup", "ctrl+F8", "F6"});
        for (const char* button : {"2", "8", "9"}) x.xdotool({"mouseup", button});
    }

    // Starts a capture with a click on the capture button, repeated while
    // the page is still settling.
    bool start_capture(XWindow window) {
        return x.eventually(
            [&] {
                click_at(window, kCaptureButton.x + kCaptureButton.width / 2,
                         kCaptureButton.y + kCaptureButton.height / 2);
                return x.eventually([&] { return capture_listening(window); }, 3s);
            },
            20s);
    }

    // Whether the capture button shows a capture under way: "Press keys..."
    // in the accent colour (green in the default theme) with a ring around
    // it. The button at rest is grey with a light label.
    bool capture_listening(XWindow window) {
        const Geometry at = x.geometry(window);
        int green = 0;
        for (const std::uint32_t rgb : x.pixels(
                 {at.x + kCaptureButton.x, at.y + kCaptureButton.y, kCaptureButton.width, kCaptureButton.height})) {
            const int r = static_cast<int>(rgb >> 16 & 0xff);
            const int g = static_cast<int>(rgb >> 8 & 0xff);
            const int b = static_cast<int>(rgb & 0xff);
            green += (g >= 120 && g >= r + 60 && g >= b + 60) ? 1 : 0;
        }
        return green >= 30;
    }

    void click_at(XWindow window, int x_in_window, int y_in_window) {
        const Geometry at = x.geometry(window);
        x.xdotool({"mousemove", std::to_string(at.x + x_in_window), std::to_string(at.y + y_in_window), "click", "1"});
    }

    void pointer_to_listener() {
        x.xdotool({"mousemove", std::to_string(kListenerArea.x + kListenerArea.width / 2),
                   std::to_string(kListenerArea.y + kListenerArea.height / 2)});
    }

    // Left-button presses and releases that reached the listener so far.
    int presses() const { return count_of(seen, ButtonPress, 1); }
    int releases() const { return count_of(seen, ButtonRelease, 1); }

    // Reads the listener until `done` holds or the deadline passes.
    bool watch_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        while (!done()) {
            if (Clock::now() > deadline) return false;
            listener->collect(seen, 20'000'000, [&](const std::vector<SeenEvent>&) { return done(); });
        }
        return true;
    }

    // Reads the listener for a while: the presses that arrived meanwhile.
    int presses_within(std::chrono::milliseconds span) {
        const int before = presses();
        watch_until([] { return false; }, span);
        return presses() - before;
    }

    // Holds `keys` until clicks arrive (a user holds a key until the program
    // reacts; holding does not switch again), releases them, and waits for a
    // few more clicks: whether clicking started and goes on.
    bool start_clicking_with(const std::string& keys) {
        const int before = presses();
        x.xdotool({"keydown", keys});
        const bool started = watch_until([&] { return presses() > before; }, 10s);
        x.xdotool({"keyup", keys});
        return started && watch_until([&] { return presses() >= before + 5; }, 10s);
    }

    // Holds `keys` until no click has arrived for a second, releases them:
    // whether clicking stopped, with every press released and no button
    // left down, and stays stopped.
    bool stop_clicking_with(const std::string& keys) {
        x.xdotool({"keydown", keys});
        auto last_press = Clock::now();
        int counted = presses();
        const bool quiet = watch_until(
            [&] {
                if (presses() != counted) {
                    counted = presses();
                    last_press = Clock::now();
                }
                return Clock::now() - last_press > 1s;
            },
            10s);
        x.xdotool({"keyup", keys});
        return quiet && presses_within(1500ms) == 0 && presses() == releases() && x.pointer_buttons() == 0;
    }

    std::unique_ptr<Listener> listener;
    std::vector<SeenEvent> seen;
};

TEST_F(HotkeyCaptureTest, RecordedHotkeyStartsAndStopsClickingAndSurvivesARestart) {
    auto program = start_program(env);
    const XWindow window = grown_window();
    ASSERT_TRUE(window) << program->error_output();

    // Recording: a click on the capture button starts a capture. Once the
    // button reads "Press keys..." the page listens for keys; a click that
    // came too early (the page still settling) is simply repeated, as a
    // second click on the button while it listens changes nothing.
    ASSERT_TRUE(start_capture(window)) << "the capture button did not start a capture";

    // The pointer goes where clicks would land; the program keeps the
    // keyboard. Ctrl+F8 is pressed and held: the capture records it and ends
    // while it is still down, and neither the held keys nor their release
    // start clicking.
    pointer_to_listener();
    ASSERT_EQ(x.active_window(), window) << "the program's window does not have the keyboard";
    x.xdotool({"keydown", "ctrl+F8"});
    EXPECT_TRUE(x.eventually([&] { return !capture_listening(window); }, 10s)) << "Ctrl+F8 did not end the capture";
    EXPECT_EQ(presses_within(1s), 0) << "holding the recorded hotkey started clicking";
    EXPECT_EQ(x.pointer_buttons(), 0u);
    x.xdotool({"keyup", "ctrl+F8"});
    EXPECT_EQ(presses_within(1s), 0) << "releasing the recorded hotkey started clicking";

    // The new hotkey works anywhere: clicks reach the listener outside the
    // program's window until it is pressed again; the old F6 does nothing.
    ASSERT_TRUE(start_clicking_with("ctrl+F8")) << "Ctrl+F8 did not start clicking; " << presses() << " clicks";
    EXPECT_TRUE(stop_clicking_with("ctrl+F8")) << presses() << " presses, " << releases() << " releases";
    x.xdotool({"keydown", "F6"});
    EXPECT_EQ(presses_within(1s), 0) << "F6 still starts clicking";
    x.xdotool({"keyup", "F6"});
    EXPECT_EQ(presses_within(1s), 0) << "F6 still starts clicking";

    // Closed with its own close button, the program ends; started again, its
    // page pushes the stored configuration right at its first drawing, long
    // before the loader ends and the page grows the window (commands and
    // window operations reach the program in the order the page sends them).
    click_at(window, kCloseX, kCloseY);
    ASSERT_EQ(program->wait(), 0) << program->error_output();
    // The next program's window may get the same id: wait until the window
    // manager has let go of this one.
    ASSERT_TRUE(x.eventually([&] { return !x.find_window("Strikeloom", 0ms); }));
    auto again = start_program(env);
    const XWindow second = grown_window();
    ASSERT_TRUE(second) << again->error_output();

    pointer_to_listener();
    ASSERT_TRUE(start_clicking_with("ctrl+F8")) << "after a restart, Ctrl+F8 did not start clicking";
    EXPECT_TRUE(stop_clicking_with("ctrl+F8")) << presses() << " presses, " << releases() << " releases";

    x.request_close(second);
    EXPECT_EQ(again->wait(), 0) << again->error_output();
}

// The middle and side buttons as the hotkey, recorded by clicking them in
// the capture (with Ctrl: alone each is warned of first), then starting and
// stopping clicking anywhere on the screen. The run's own clicks of the
// left button never count as its hotkey.
TEST_F(HotkeyCaptureTest, MouseButtonsRecordedInTheCaptureStartAndStopClicking) {
    auto program = start_program(env);
    const XWindow window = grown_window();
    ASSERT_TRUE(window) << program->error_output();
    for (const char* button : {"2", "8", "9"}) {
        SCOPED_TRACE(std::string("button ") + button);
        ASSERT_TRUE(start_capture(window)) << "the capture button did not start a capture";
        // Pressed over the capture button itself, as a user does.
        x.xdotool({"keydown", "ctrl"});
        x.xdotool({"click", button});
        x.xdotool({"keyup", "ctrl"});
        ASSERT_TRUE(x.eventually([&] { return !capture_listening(window); }, 10s))
            << "Ctrl + button " << button << " did not end the capture";
        EXPECT_EQ(presses_within(500ms), 0) << "recording the hotkey started clicking";

        pointer_to_listener();
        const int before = presses();
        x.xdotool({"keydown", "ctrl"});
        x.xdotool({"mousedown", button});
        ASSERT_TRUE(watch_until([&] { return presses() >= before + 5; }, 10s))
            << "Ctrl + button " << button << " did not start clicking; " << presses() - before << " clicks";
        x.xdotool({"mouseup", button});
        x.xdotool({"keyup", "ctrl"});
        EXPECT_TRUE(watch_until([&] { return presses() >= before + 15; }, 10s)) << "clicking stopped by itself";
        x.xdotool({"keydown", "ctrl"});
        x.xdotool({"click", button});
        x.xdotool({"keyup", "ctrl"});
        int counted = presses();
        auto last_press = Clock::now();
        EXPECT_TRUE(watch_until(
            [&] {
                if (presses() != counted) {
                    counted = presses();
                    last_press = Clock::now();
                }
                return Clock::now() - last_press > 1s;
            },
            10s))
            << "Ctrl + button " << button << " did not stop clicking";
        EXPECT_EQ(presses(), releases());
        // Back over the window for the next capture.
        x.xdotool(
            {"mousemove", std::to_string(x.geometry(window).x + 400), std::to_string(x.geometry(window).y + 300)});
    }
    x.request_close(window);
    EXPECT_EQ(program->wait(), 0) << program->error_output();
}

}  // namespace
}  // namespace strikeloom::testing
