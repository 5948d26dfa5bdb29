// The deck's Start/Stop button as a user meets it while a run clicks at the
// cursor, driven from outside with xdotool in the real window, under openbox
// and on a desktop without a window manager. The run's clicks land on
// whatever the pointer rests on: on the button right after Start, and on
// Stop as soon as the pointer comes back to it. A user who moves onto Stop
// and clicks ends up stopped, whether the run's own click or the user's
// reached the button first, at 5, 20 and 100 clicks a second.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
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

// Where the controls sit in the grown window, in its own coordinates (read
// off screenshots of the page at its working size; WebKitGTK lays it out
// within a pixel of Chromium): the rate box of the Simple tab, the middle
// of the deck's Start/Stop button and a strip through its label, and the
// title bar's close button.
constexpr int kRateX = 50;
constexpr int kRateY = 131;
constexpr int kRunX = 652;
constexpr int kRunY = 429;
constexpr Geometry kRunLabel{604, 421, 96, 16};
// The middle of the square of the Stop button (left of "Stop (F6)"), drawn
// in the theme's red, brighter while the page sees the pointer on the button.
constexpr Geometry kStopSquare{615, 426, 6, 6};
constexpr int kCloseX = 795;
constexpr int kCloseY = 19;
// How far right of the window the pointer goes on its way off the button.
constexpr int kOutside = 40;

// The listener: a corner of the screen outside the program's window.
constexpr Geometry kListenerArea{40, 40, 160, 160};

class RunButtonTest : public ShellTest, public ::testing::WithParamInterface<WindowManager> {
protected:
    RunButtonTest() : ShellTest(GetParam()) {}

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

    void move_to(XWindow window, int x_in_window, int y_in_window) {
        const Geometry at = x.geometry(window);
        x.xdotool({"mousemove", std::to_string(at.x + x_in_window), std::to_string(at.y + y_in_window)});
    }

    // Moves the pointer as a hand does, through the points between, about
    // a third of a second from one place to the other. A pointer that jumps
    // out of the window and back within a few milliseconds is never seen to
    // leave by the page while a run floods it with clicks.
    void glide(int from_x, int from_y, int to_x, int to_y) {
        constexpr int kSteps = 8;
        for (int i = 1; i <= kSteps; ++i) {
            std::this_thread::sleep_for(40ms);
            x.xdotool({"mousemove", std::to_string(from_x + (to_x - from_x) * i / kSteps),
                       std::to_string(from_y + (to_y - from_y) * i / kSteps)});
        }
    }

    // What the button's label strip shows: the accent's green fill of
    // "Start", or the red label of "Stop" (on a faint red ground).
    enum class Face { Start, Stop, Neither };
    Face button_face(XWindow window) {
        const Geometry at = x.geometry(window);
        int green = 0;
        int red = 0;
        for (const std::uint32_t rgb :
             x.pixels({at.x + kRunLabel.x, at.y + kRunLabel.y, kRunLabel.width, kRunLabel.height})) {
            const int r = static_cast<int>(rgb >> 16 & 0xff);
            const int g = static_cast<int>(rgb >> 8 & 0xff);
            const int b = static_cast<int>(rgb & 0xff);
            green += (g >= 120 && g >= r + 60 && g >= b + 60) ? 1 : 0;
            red += (r >= 150 && r >= g + 60 && r >= b + 60) ? 1 : 0;
        }
        if (green > kRunLabel.width * kRunLabel.height / 3) return Face::Start;
        if (red >= 30 && green == 0) return Face::Stop;
        return Face::Neither;
    }

    // Whether the page draws the Stop button as under the pointer: its red
    // square is (255, 141, 131) then, and (255, 131, 122) otherwise.
    bool stop_under_pointer(XWindow window) {
        const Geometry at = x.geometry(window);
        int green = 0;
        const auto pixels =
            x.pixels({at.x + kStopSquare.x, at.y + kStopSquare.y, kStopSquare.width, kStopSquare.height});
        for (const std::uint32_t rgb : pixels) green += static_cast<int>(rgb >> 8 & 0xff);
        return green >= 136 * static_cast<int>(pixels.size());
    }

    bool shows(XWindow window, Face face, std::chrono::milliseconds timeout = 10s) {
        return x.eventually([&] { return button_face(window) == face; }, timeout);
    }

    // Types a rate into the Simple tab's rate box, as a user does.
    void type_rate(XWindow window, int rate) {
        move_to(window, kRateX, kRateY);
        x.xdotool({"click", "1"});
        x.xdotool({"key", "ctrl+a"});
        x.xdotool({"type", std::to_string(rate)});
    }

    void pointer_to_listener() {
        x.xdotool({"mousemove", std::to_string(kListenerArea.x + kListenerArea.width / 2),
                   std::to_string(kListenerArea.y + kListenerArea.height / 2)});
    }

    int presses() const { return count_of(seen, ButtonPress, 1); }

    // Reads the listener until `done` holds or the deadline passes (also
    // while clicks keep coming).
    bool watch_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        while (!done()) {
            if (Clock::now() > deadline) return false;
            listener->collect(seen, 20'000'000,
                              [&](const std::vector<SeenEvent>&) { return done() || Clock::now() > deadline; });
        }
        return true;
    }

    // Off the button and out of the window to its right, over the deck's
    // empty side (a run's clicks land on whatever the pointer passes), then
    // on to the listener: whether the run's clicks follow the pointer there,
    // and the page has seen the pointer go (a web view that a run keeps
    // busy can take a while to hear of it; a user comes back later than
    // that).
    bool clicks_follow_the_pointer(XWindow window) {
        const Geometry at = x.geometry(window);
        glide(at.x + kRunX, at.y + kRunY, at.x + kGrownWidth + kOutside, at.y + kRunY);
        pointer_to_listener();
        const int before = presses();
        if (!watch_until([&] { return presses() >= before + 3; }, 10s)) return false;
        EXPECT_TRUE(x.eventually([&] { return !stop_under_pointer(window); })) << "the page never saw the pointer go";
        return true;
    }

    // Back by the same way onto the button.
    void back_onto_the_button(XWindow window) {
        const Geometry at = x.geometry(window);
        x.xdotool({"mousemove", std::to_string(at.x + kGrownWidth + kOutside), std::to_string(at.y + kRunY)});
        glide(at.x + kGrownWidth + kOutside, at.y + kRunY, at.x + kRunX, at.y + kRunY);
    }

    // With the pointer over the listener: the clicks that arrive for a while
    // (none, when no run goes on).
    int clicks_within(std::chrono::milliseconds span) {
        pointer_to_listener();
        const int before = presses();
        watch_until([] { return false; }, span);
        return presses() - before;
    }

    std::unique_ptr<Listener> listener;
    std::vector<SeenEvent> seen;
};

TEST_P(RunButtonTest, MovingOntoStopAndClickingEndsStoppedAtEveryRate) {
    auto program = start_program(env);
    const XWindow window = grown_window();
    ASSERT_TRUE(window) << program->error_output();
    ASSERT_TRUE(shows(window, Face::Start, 30s)) << "the deck shows no Start button";

    for (const int rate : {5, 20, 100}) {
        SCOPED_TRACE("at " + std::to_string(rate) + " clicks a second");
        type_rate(window, rate);

        // Start: the run clicks at the cursor, on the button itself, and
        // that does not stop it; its clicks follow the pointer away.
        move_to(window, kRunX, kRunY);
        x.xdotool({"click", "1"});
        ASSERT_TRUE(shows(window, Face::Stop)) << "the button did not turn to Stop";
        EXPECT_TRUE(x.eventually([&] { return stop_under_pointer(window); })) << "Stop is not drawn under the pointer";
        ASSERT_TRUE(clicks_follow_the_pointer(window)) << "no run clicks at the cursor; " << presses() << " clicks";

        // Back onto Stop. The run's next click lands on the button and
        // stops the run; the user's click comes after that has shown, on a
        // button that reads Start again (at 5 a second the run's click is
        // up to a fifth of a second away, at 100 a hundredth). The user
        // clicks all the same if it never shows.
        back_onto_the_button(window);
        shows(window, Face::Start, 5s);
        x.xdotool({"click", "1"});

        // Stopped: the button reads Start, and no click follows the pointer.
        EXPECT_TRUE(shows(window, Face::Start)) << "the button does not read Start";
        EXPECT_EQ(clicks_within(1500ms), 0) << "a run goes on after moving onto Stop and clicking";
        EXPECT_EQ(x.pointer_buttons(), 0u);
        if (HasFailure()) break;
    }

    move_to(window, kCloseX, kCloseY);
    x.xdotool({"click", "1"});
    EXPECT_EQ(program->wait(), 0) << program->error_output();
}

INSTANTIATE_TEST_SUITE_P(Desktops, RunButtonTest, ::testing::Values(WindowManager::Openbox, WindowManager::Absent),
                         [](const ::testing::TestParamInfo<WindowManager>& manager) {
                             return manager.param == WindowManager::Openbox ? std::string("Openbox")
                                                                            : std::string("NoWindowManager");
                         });

}  // namespace
}  // namespace strikeloom::testing
