// The way out: closing the window, a signal, or the X side closing the
// window's connection or destroying the window ends the program at once, and
// releases a button or key that a run holds down at that instant.
#include <signal.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "app/support/shell_fixture.h"
#include "platform/backends.h"

namespace strikeloom::testing {
namespace {

TEST_F(ShellTest, SignalsEndTheProgram) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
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

enum class Way { CloseButton, WindowManager, Terminate, Interrupt, HangUp, KillClient, DestroyWindow };

struct ExitCase {
    const char* name;
    Way way;
    bool key;          // a key run (A) instead of the left button
    bool over_window;  // the pointer over the window's page instead of the desktop
    int status;
};

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

// Each case on a server of its own: input one leaves down stays down.
class ExitDuringAPress : public ShellTest, public ::testing::WithParamInterface<ExitCase> {};

const ExitCase kExitCases[] = {
    {"CloseButton", Way::CloseButton, false, false, 0},
    {"WindowManager", Way::WindowManager, false, false, 0},
    {"Sigterm", Way::Terminate, false, false, 0},
    {"Sigint", Way::Interrupt, false, false, 0},
    {"Sighup", Way::HangUp, false, false, 0},
    // The window's own connection closed (xkill): released through the
    // run's connection, which still works.
    {"WindowKillButton", Way::KillClient, false, false, 1},
    {"WindowKillKey", Way::KillClient, true, false, 1},
    {"WindowKillButtonOverTheWindow", Way::KillClient, false, true, 1},
    // The window destroyed by another client: the normal way out.
    {"WindowCloseButton", Way::DestroyWindow, false, false, 0},
    {"WindowCloseKey", Way::DestroyWindow, true, false, 0},
    {"WindowCloseButtonOverTheWindow", Way::DestroyWindow, false, true, 0},
};

INSTANTIATE_TEST_SUITE_P(Ways, ExitDuringAPress, ::testing::ValuesIn(kExitCases),
                         [](const ::testing::TestParamInfo<ExitCase>& p) { return p.param.name; });

TEST_P(ExitDuringAPress, LeavesNothingDown) {
    const auto names = backend_names();
    if (std::find(names.begin(), names.end(), "x11") == names.end()) {
        GTEST_SKIP() << "needs the x11 input backend";
    }
    const ExitCase& c = GetParam();
    auto shell = start_shell("main.html");
    next_report(*shell, "ready");
    const XWindow window = main_window();
    if (c.over_window) {
        // Low in the page, clear of its bar, links and button.
        const Geometry g = x.geometry(window);
        x.xdotool({"mousemove", std::to_string(g.x + g.width / 2), std::to_string(g.y + g.height - 20)});
    } else {
        x.xdotool({"mousemove", "5", "5"});  // over the empty desktop
    }
    ASSERT_EQ(x.pointer_buttons(), 0u);
    ASSERT_FALSE(x.any_key_down());

    // One click every 5 s, each held for 90 % of that: the button or key
    // is down for 4.5 s at a time.
    const std::string input = c.key ? "inputType: 'keyboard', keyVk: 65" : "inputType: 'mouse', keyVk: 0";
    const Json started =
        run_in_page(*shell,
                    "const c = window.webkit.messageHandlers.strikeloom;"
                    "await c.postMessage({cmd: 'set_config', args: {config: {rate: 0.2, unit: 's', button: 'left',"
                    " clickType: 'single', mode: 'toggle', " +
                        input +
                        ", hotkeyVk: 117, clickLimit: 0,"
                        " timeLimit: 0, dutyCycle: 90, cpsOffsetEnabled: false}}});"
                        "return JSON.parse(await c.postMessage({cmd: 'start', args: {}})).running;");
    ASSERT_EQ(started.value("value", false), true) << started.dump();
    if (c.key) {
        ASSERT_TRUE(x.eventually([&] { return x.any_key_down(); })) << "the run did not press the key";
    } else {
        ASSERT_TRUE(x.eventually([&] { return (x.pointer_buttons() & kButton1Down) != 0; }))
            << "the run did not press the button";
    }

    switch (c.way) {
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
    case Way::HangUp:
        shell->signal(SIGHUP);
        break;
    case Way::KillClient:
        x.xdotool({"windowkill", std::to_string(window)});
        break;
    case Way::DestroyWindow:
        x.xdotool({"windowclose", std::to_string(window)});
        break;
    }
    EXPECT_EQ(shell->wait(), c.status) << shell->error_output();
    EXPECT_EQ(x.pointer_buttons(), 0u) << "a button was left down";
    EXPECT_FALSE(x.any_key_down()) << "a key was left down";
}

}  // namespace
}  // namespace strikeloom::testing
