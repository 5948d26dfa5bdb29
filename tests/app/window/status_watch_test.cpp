// The window shell tells the page when the engine's status changed without
// the page asking: a run that the hotkey started or stopped, and, after the
// window was minimised (when nothing is watched), whatever happened
// meanwhile, as soon as it shows again.
#include "support/shell_fixture.h"

namespace strikeloom::testing {
namespace {

class StatusWatchTest : public ShellTest {
protected:
    void TearDown() override { x.xdotool({"keyup", "F6"}); }

    // The next time the page was told, with the status it then asked for.
    Json next_change(ChildProcess& shell, bool running) {
        const auto line = shell.next_line(
            [&](const std::string& l) {
                const Json j = Json::parse(l, nullptr, false);
                return j.is_object() && j.contains("report") && j["report"].is_object() &&
                       j["report"].value("kind", "") == "changed" &&
                       j["report"].value("text", "").find(running ? R"("running":true)" : R"("running":false)") !=
                           std::string::npos;
            },
            std::chrono::seconds(60));
        if (!line) {
            ADD_FAILURE() << "the page was not told of running=" << running << "\nstderr: " << shell.error_output();
            return Json::object();
        }
        return Json::parse(*line)["report"];
    }

    // Presses the default hotkey until the page is told of the change.
    Json press_hotkey(ChildProcess& shell, bool expect_running) {
        x.xdotool({"keydown", "F6"});
        Json change = next_change(shell, expect_running);
        x.xdotool({"keyup", "F6"});
        return change;
    }
};

TEST_F(StatusWatchTest, PageIsToldOfRunsTheHotkeyStartsAndStops) {
    auto shell = start_shell("main.html");
    next_report(*shell, "ready");
    const XWindow window = main_window();
    ASSERT_TRUE(window);
    // Clicks land on the bare root window.
    x.xdotool({"mousemove", "5", "5"});
    const Json listening = run_in_page(*shell, R"(
        window.addEventListener('strikeloom-status', async () => {
            const text = await window.webkit.messageHandlers.strikeloom.postMessage({cmd: 'get_status', args: {}});
            report({kind: 'changed', text});
        });
        return true;)");
    ASSERT_EQ(listening.value("ok", false), true) << listening.dump();

    press_hotkey(*shell, true);
    const Json stopped = press_hotkey(*shell, false);
    EXPECT_NE(stopped.value("text", "").find(R"("message":"Stopped")"), std::string::npos) << stopped.dump();

    // Minimised, the window is not watched; shown again, the page hears of
    // the run that started meanwhile.
    x.xdotool({"windowminimize", std::to_string(window)});
    ASSERT_TRUE(x.eventually([&] { return x.has_state(window, "_NET_WM_STATE_HIDDEN"); }));
    x.xdotool({"keydown", "F6"});
    const Json started = run_in_page(*shell, R"(
        for (;;) {
            const text = await window.webkit.messageHandlers.strikeloom.postMessage({cmd: 'get_status', args: {}});
            if (text.includes('"running":true')) return text;
            await new Promise((resolve) => setTimeout(resolve, 20));
        })");
    x.xdotool({"keyup", "F6"});
    ASSERT_EQ(started.value("ok", false), true) << started.dump();
    x.xdotool({"windowactivate", std::to_string(window)});
    next_change(*shell, true);

    press_hotkey(*shell, false);
}

}  // namespace
}  // namespace strikeloom::testing
