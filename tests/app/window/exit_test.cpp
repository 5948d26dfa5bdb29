// The way out: closing the window or a signal ends the program at once, and
// releases a button that a run holds down at that instant.
#include <signal.h>

#include <algorithm>

#include "platform/backends.h"
#include "support/shell_fixture.h"

namespace strikeloom::testing {
namespace {

TEST_F(ShellTest, SignalsEndTheProgram) {
    for (int sig : {SIGTERM, SIGINT}) {
        auto shell = start_shell("main.html");
        next_report(*shell, "ready");
        shell->signal(sig);
        EXPECT_EQ(shell->wait(), 0) << "signal " << sig << ": " << shell->error_output();
    }
}

TEST_F(ShellTest, PageComesBackWhenItsProcessEnds) {
    auto shell = start_shell("main.html");
    const auto loaded = [&] {
        return shell->next_line(
            [](const std::string& line) { return line.find("load-finished") != std::string::npos; });
    };
    ASSERT_TRUE(loaded());
    for (int crash = 1; crash <= 3; ++crash) {
        shell->write_line("!end-web-process");
        ASSERT_TRUE(loaded()) << shell->error_output();
        EXPECT_EQ(run_in_page(*shell, "return typeof window.webkit.messageHandlers.strikeloom;").value("value", ""),
                  "object");
    }
    // A page that keeps losing its process is given up on.
    shell->write_line("!end-web-process");
    EXPECT_EQ(shell->wait(), 1);
    EXPECT_NE(shell->error_output().find("strikeloom: the web view could not show the page"), std::string::npos)
        << shell->error_output();
}

TEST_F(ShellTest, ClosingDuringALongPressLeavesNoButtonDown) {
    const auto names = backend_names();
    if (std::find(names.begin(), names.end(), "x11") == names.end()) {
        GTEST_SKIP() << "needs the x11 input backend";
    }
    enum class Way { CloseButton, WindowManager, Terminate, Interrupt };
    for (Way way : {Way::CloseButton, Way::WindowManager, Way::Terminate, Way::Interrupt}) {
        SCOPED_TRACE(static_cast<int>(way));
        auto shell = start_shell("main.html");
        next_report(*shell, "ready");
        const XWindow window = main_window();
        // The pointer away from the window, over the empty desktop.
        x.xdotool({"mousemove", "5", "5"});
        ASSERT_EQ(x.pointer_buttons(), 0u);

        // One click every 5 s, each held for 90 % of that: the button is down
        // for 4.5 s at a time.
        const Json started = run_in_page(
            *shell,
            "const c = window.webkit.messageHandlers.strikeloom;"
            "await c.postMessage({cmd: 'set_config', args: {config: {rate: 0.2, unit: 's', button: 'left',"
            " clickType: 'single', mode: 'toggle', inputType: 'mouse', keyVk: 0, hotkeyVk: 117, clickLimit: 0,"
            " timeLimit: 0, dutyCycle: 90, cpsOffsetEnabled: false}}});"
            "return JSON.parse(await c.postMessage({cmd: 'start', args: {}})).running;");
        ASSERT_EQ(started.value("value", false), true) << started.dump();
        ASSERT_TRUE(x.eventually([&] { return (x.pointer_buttons() & kButton1Down) != 0; }))
            << "the run did not press the button";

        switch (way) {
        case Way::CloseButton:
            shell->write_line("0\twindow.webkit.messageHandlers.strikeloomWindow.postMessage({op: 'close'})");
            break;
        case Way::WindowManager:
            x.request_close(window);
            break;
        case Way::Terminate:
            shell->signal(SIGTERM);
            break;
        case Way::Interrupt:
            shell->signal(SIGINT);
            break;
        }
        EXPECT_EQ(shell->wait(), 0) << shell->error_output();
        EXPECT_EQ(x.pointer_buttons(), 0u) << "a button was left down";
    }
}

}  // namespace
}  // namespace strikeloom::testing
