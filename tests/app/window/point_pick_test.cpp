// The page's pick of a point on the screen: the next left click anywhere
// gives its place; Escape or another button cancels. Driven with xdotool.
#include <string>

#include "app/support/shell_fixture.h"

// Xlib last: its macros would clash with the names above.
#include <X11/Xlib.h>

namespace strikeloom::testing {
namespace {

class PointPickTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        shell = start_shell("main.html");
        next_report(*shell, "ready");
        ASSERT_TRUE(main_window());
        probe = XOpenDisplay(x.name().c_str());
        ASSERT_NE(probe, nullptr);
    }
    void TearDown() override {
        if (probe != nullptr) XCloseDisplay(probe);
        ShellTest::TearDown();
    }
    // Starts a pick without waiting for its answer.
    void start_pick() {
        run_in_page(*shell,
                    "window.pick = outcome(window.webkit.messageHandlers.strikeloomWindow.postMessage("
                    "{op: 'pickPoint'})); return true;");
        // Under way once the picker holds the pointer: nobody else can grab it.
        EXPECT_TRUE(x.eventually([&] {
            const int status = XGrabPointer(probe, DefaultRootWindow(probe), False, ButtonPressMask, GrabModeAsync,
                                            GrabModeAsync, 0, 0, CurrentTime);
            if (status == GrabSuccess) XUngrabPointer(probe, CurrentTime);
            XSync(probe, False);
            return status == AlreadyGrabbed;
        }));
    }
    Json answer() { return run_in_page(*shell, "return await window.pick;")["value"]; }

    std::unique_ptr<ChildProcess> shell;
    Display* probe = nullptr;
};

TEST_F(PointPickTest, TheNextLeftClickAnywhereIsThePoint) {
    start_pick();
    x.xdotool({"mousemove", "1234", "567", "click", "1"});
    EXPECT_EQ(answer(), (Json{{"ok", true}, {"value", R"({"x":1234,"y":567})"}}));
    // The pick let go of the pointer, and a second pick works as the first.
    start_pick();
    x.xdotool({"mousemove", "5", "1000", "click", "1"});
    EXPECT_EQ(answer(), (Json{{"ok", true}, {"value", R"({"x":5,"y":1000})"}}));
}

TEST_F(PointPickTest, EscapeOrAnotherButtonCancels) {
    for (const std::vector<std::string>& cancel :
         {std::vector<std::string>{"key", "Escape"}, std::vector<std::string>{"click", "3"}}) {
        SCOPED_TRACE(cancel.front());
        start_pick();
        x.xdotool(cancel);
        EXPECT_EQ(answer(), (Json{{"ok", false}, {"error", "the pick was cancelled"}}));
    }
}

}  // namespace
}  // namespace strikeloom::testing
