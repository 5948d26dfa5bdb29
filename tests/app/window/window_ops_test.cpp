// The window operations the page may ask for, the drag region and the
// resize edges, seen from the X server and the window manager.
#include <chrono>
#include <thread>

#include "app/support/shell_fixture.h"

namespace strikeloom::testing {
namespace {

std::string window_op(const std::string& message) {
    return "return await outcome(window.webkit.messageHandlers.strikeloomWindow.postMessage(" + message + "));";
}

class WindowOpsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        shell = start_shell("main.html");
        next_report(*shell, "ready");
        window = main_window();
        ASSERT_TRUE(window);
        ASSERT_TRUE(x.eventually([&] { return x.geometry(window).width == 380; }));
    }
    // Asks for the operation and expects it to be carried out.
    void ask(const std::string& message) {
        const Json answer = run_in_page(*shell, window_op(message));
        EXPECT_EQ(answer["value"], (Json{{"ok", true}, {"value", true}})) << message << " -> " << answer.dump();
    }
    void expect_geometry(const Geometry& wanted) {
        EXPECT_TRUE(x.eventually([&] { return x.geometry(window) == wanted; }))
            << "wanted " << describe(wanted) << ", is " << describe(x.geometry(window));
    }

    std::unique_ptr<ChildProcess> shell;
    XWindow window = 0;
};

// Nothing remembered in a fresh home: the answer is JSON text, null.
TEST_F(WindowOpsTest, TheRestoredSizeOfAFreshHomeIsNull) {
    const Json answer = run_in_page(*shell, window_op("{op: 'restoredSize'}"));
    EXPECT_EQ(answer["value"], (Json{{"ok", true}, {"value", "null"}})) << answer.dump();
}

TEST_F(WindowOpsTest, SizeCentreAndMinimumSize) {
    ask("{op: 'setSize', width: 500, height: 300}");
    EXPECT_TRUE(x.eventually([&] { return x.geometry(window).width == 500 && x.geometry(window).height == 300; }));
    ask("{op: 'center'}");
    expect_geometry({390, 362, 500, 300});

    // As the page grows the window after its loader: on every display frame
    // for 320 ms a size and a centring, then the minimum size, without
    // waiting for any answer.
    run_in_page(*shell, R"(
        const w = window.webkit.messageHandlers.strikeloomWindow;
        const ease = (t) => 1 - (1 - t) ** 3;
        await new Promise((done) => {
          let start;
          const frame = (now) => {
            start ??= now;
            const u = Math.min((now - start) / 320, 1);
            w.postMessage({op: 'setSize', width: Math.round(380 + 440 * ease(u)),
                           height: Math.round(220 + 360 * ease(u))});
            w.postMessage({op: 'center'});
            if (u < 1) return requestAnimationFrame(frame);
            w.postMessage({op: 'setMinSize', width: 780, height: 560});
            done();
          };
          requestAnimationFrame(frame);
        });
        return true;)");
    expect_geometry({230, 222, 820, 580});
    EXPECT_TRUE(x.eventually([&] { return x.min_size(window) == std::pair{780, 560}; }));

    ask("{op: 'setMinSize', width: 900, height: 600}");
    EXPECT_TRUE(x.eventually([&] { return x.min_size(window) == std::pair{900, 600}; }));
    EXPECT_TRUE(x.eventually([&] { return x.geometry(window).width == 900 && x.geometry(window).height == 600; }))
        << describe(x.geometry(window));
    // Smaller than the minimum: held at the minimum.
    ask("{op: 'setSize', width: 400, height: 300}");
    ask("{op: 'center'}");
    expect_geometry({190, 212, 900, 600});
}

TEST_F(WindowOpsTest, MinimumSizeRightAfterASizeKeepsThatSize) {
    // The end of the page's growth when its display frames come slowly: one
    // size, the centring and the minimum size in one go, while the window
    // still shows its small size. The window manager fits the small size to
    // the new minimum as well; the size asked for must win, and stay.
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        ask("{op: 'setMinSize', width: 100, height: 100}");
        ask("{op: 'setSize', width: 380, height: 220}");
        ask("{op: 'center'}");
        expect_geometry({450, 402, 380, 220});
        run_in_page(*shell, R"(
            const w = window.webkit.messageHandlers.strikeloomWindow;
            w.postMessage({op: 'setSize', width: 820, height: 580});
            w.postMessage({op: 'center'});
            w.postMessage({op: 'setMinSize', width: 780, height: 560});
            return true;)");
        expect_geometry({230, 222, 820, 580});
        EXPECT_TRUE(x.eventually([&] { return x.min_size(window) == std::pair{780, 560}; }));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_EQ(describe(x.geometry(window)), describe({230, 222, 820, 580}));
    }
}

TEST_F(WindowOpsTest, AlwaysOnTopMaximiseAndMinimise) {
    ask("{op: 'setAlwaysOnTop', value: true}");
    EXPECT_TRUE(x.has_state(window, "_NET_WM_STATE_ABOVE"));  // answered only once it holds
    ask("{op: 'setAlwaysOnTop', value: false}");
    EXPECT_FALSE(x.has_state(window, "_NET_WM_STATE_ABOVE"));

    const Geometry normal = x.geometry(window);
    ask("{op: 'toggleMaximize'}");
    expect_geometry({0, 0, XSession::kScreenWidth, XSession::kScreenHeight});
    EXPECT_TRUE(x.has_state(window, "_NET_WM_STATE_MAXIMIZED_VERT"));
    ask("{op: 'toggleMaximize'}");
    expect_geometry(normal);

    ask("{op: 'minimize'}");
    EXPECT_TRUE(x.eventually([&] { return x.has_state(window, "_NET_WM_STATE_HIDDEN"); }));
}

TEST_F(WindowOpsTest, AnyOtherRequestIsRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"{op: 'setTitle', title: 'x'}", "unknown window operation \"setTitle\""},
        {"{op: 'setPosition', x: 0, y: 0}", "unknown window operation \"setPosition\""},
        {"{op: 'setSize', width: '800', height: 600}", "setSize: \"width\" must be a number of pixels, got \"800\""},
        {"{op: 'setAlwaysOnTop', value: 'yes'}", "setAlwaysOnTop: \"value\" must be true or false, got \"yes\""},
        // Moving needs a press that is still held.
        {"{op: 'startDragging'}", "no mouse button is held on the window"},
    };
    const Geometry before = x.geometry(window);
    for (const auto& [message, reason] : cases) {
        const Json answer = run_in_page(*shell, window_op(message));
        EXPECT_FALSE(answer["value"].value("ok", true)) << message;
        // The page's promise is rejected with an Error whose message is the reason.
        EXPECT_EQ(answer["value"].value("error", ""), reason) << answer.dump();
    }
    EXPECT_EQ(x.geometry(window), before);
}

TEST_F(WindowOpsTest, DragRegionMovesTheWindowAndADoublePressMaximisesIt) {
    const Geometry start = x.geometry(window);
    // The bar's own surface (the page marks it data-drag-region).
    drag(start.x + 200, start.y + 20, start.x + 300, start.y + 80);
    expect_geometry({start.x + 100, start.y + 60, start.width, start.height});

    // A child of the bar (its button) is not the drag region.
    const Geometry moved = x.geometry(window);
    drag(moved.x + 50, moved.y + 20, moved.x + 150, moved.y + 80);
    run_in_page(*shell, "return true;");
    EXPECT_EQ(x.geometry(window), moved);

    x.xdotool({"mousemove", std::to_string(moved.x + 250), std::to_string(moved.y + 20), "click", "--repeat", "2",
               "--delay", "80", "1"});
    expect_geometry({0, 0, XSession::kScreenWidth, XSession::kScreenHeight});
    x.xdotool({"mousemove", "640", "20", "click", "--repeat", "2", "--delay", "80", "1"});
    expect_geometry(moved);
}

TEST_F(WindowOpsTest, EdgesAndCornersResizeTheWindow) {
    const Geometry g = x.geometry(window);
    drag(g.x + g.width - 2, g.y + g.height - 2, g.x + g.width + 118, g.y + g.height + 78);
    expect_geometry({g.x, g.y, g.width + 120, g.height + 80});

    const Geometry h = x.geometry(window);
    drag(h.x + 1, h.y + 100, h.x - 49, h.y + 100);
    expect_geometry({h.x - 50, h.y, h.width + 50, h.height});

    const Geometry k = x.geometry(window);
    drag(k.x + 200, k.y + 1, k.x + 200, k.y - 39);
    expect_geometry({k.x, k.y - 40, k.width, k.height + 40});
}

}  // namespace
}  // namespace strikeloom::testing
