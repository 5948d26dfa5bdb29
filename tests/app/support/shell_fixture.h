// A window test: its own X server and window manager, a temporary home, and
// helpers to start the program or the test shell and talk to its page.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/support/x_session.h"
#include "support/child_process.h"

namespace strikeloom::testing {

using Json = nlohmann::json;

class ShellTest : public ::testing::Test {
protected:
    explicit ShellTest(WindowManager manager = WindowManager::Openbox) : x(manager) {}
    void SetUp() override;

    // The program `strikeloom` itself, with the page compiled into it.
    std::unique_ptr<ChildProcess> start_program(const Env& env, const std::vector<std::string>& args = {});
    // The test shell showing one of the test pages (tests/app/pages/).
    std::unique_ptr<ChildProcess> start_shell(const std::string& page, const std::vector<std::string>& flags = {});

    // Runs `body` as an async function in the page; {"ok": ..., "value" or "error": ...}.
    Json run_in_page(ChildProcess& shell, const std::string& body);
    // The next value the page reported with this kind.
    Json next_report(ChildProcess& shell, const std::string& kind);
    // Waits for the shell's window, "Strikeloom".
    XWindow main_window();
    // Waits for the program's window and for the page to have grown it to
    // its working size, centred on the screen (kGrown); 0 (with a failure)
    // when it does not.
    XWindow grown_window();

    // Presses and drags with the pointer from one point to another (root
    // coordinates), in small steps, and releases.
    void drag(int from_x, int from_y, int to_x, int to_y);

    XSession x;
    TempDir home;
    Env env;
    int next_id_ = 0;
};

// Where the page grows the program's window to: 820 x 580, centred.
inline constexpr int kGrownWidth = 820;
inline constexpr int kGrownHeight = 580;
inline constexpr Geometry kGrown{(XSession::kScreenWidth - kGrownWidth) / 2,
                                 (XSession::kScreenHeight - kGrownHeight) / 2, kGrownWidth, kGrownHeight};

// Whether a process of this process group (a program the test started)
// runs under this name, as the kernel keeps it (15 characters at most):
// "WebKitWebProces".
bool group_runs(pid_t group, const std::string& name);

// "x,y widthxheight".
std::string describe(const Geometry& g);

// The answer of get_status from a fresh engine, as the command layer writes it.
std::string fresh_engine_status();

}  // namespace strikeloom::testing
