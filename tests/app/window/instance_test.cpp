// One program per session, and its command line: a second start brings the
// running window to the front and ends, --toggle, --start and --stop drive
// the running program's clicking over a private session bus, and without a
// bus a lock file keeps one program to each display. --help and --version
// need neither a display nor a bus.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/support/shell_fixture.h"
#include "platform/backends.h"
#include "support/session_bus.h"

// Xlib last: its macros (None, Status, Bool) would clash with the names above.
#include "support/x_listener.h"
#undef Status

namespace strikeloom::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class InstanceTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(bus.ready()) << "dbus-daemon did not start";
        env["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
    }

    // Runs `strikeloom ARGS` to its end: its exit status and what it said.
    struct Ran {
        int status = -1;
        std::string said;
    };
    Ran run_program(const std::vector<std::string>& args, const Env& with) {
        auto program = start_program(with, args);
        const auto status = program->wait(60s);
        // All it said: its output may still be on the way to the readers
        // when it has ended.
        program->next_line([](const std::string&) { return false; });
        std::string said = program->whole_error_output();
        for (const std::string& line : program->lines()) said += line + "\n";
        return {status.value_or(-1), said};
    }

    SessionBus bus;
};

TEST_F(InstanceTest, SecondStartPresentsTheRunningWindowAndEnds) {
    auto first = start_program(env);
    const XWindow window = main_window();
    ASSERT_TRUE(window) << first->error_output();
    x.xdotool({"windowminimize", std::to_string(window)});
    ASSERT_TRUE(x.eventually([&] { return x.has_state(window, "_NET_WM_STATE_HIDDEN"); }));

    const Ran second = run_program({}, env);
    EXPECT_EQ(second.status, 0) << second.said;
    // One plain line, without GLib's warnings.
    EXPECT_EQ(second.said, "strikeloom: Strikeloom is already running; its window is brought to the front\n");

    // The first window is back, in front, and it is the only one; the first
    // program still runs, and the second ended before it had an engine.
    EXPECT_TRUE(x.eventually([&] { return !x.has_state(window, "_NET_WM_STATE_HIDDEN"); }));
    EXPECT_TRUE(x.eventually([&] { return x.active_window() == window; }));
    EXPECT_EQ(x.windows("Strikeloom"), std::vector<XWindow>{window});
    EXPECT_FALSE(first->wait(0ms)) << "the first program ended";

    x.request_close(window);
    EXPECT_EQ(first->wait(), 0) << first->error_output();
}

TEST_F(InstanceTest, ActionsWithoutARunningProgramFailAndOpenNoWindow) {
    for (const char* option : {"--toggle", "--start", "--stop"}) {
        const Ran ran = run_program({option}, env);
        EXPECT_EQ(ran.status, 1) << option << ": " << ran.said;
        // One plain line, without the bus's error names.
        EXPECT_EQ(ran.said, "strikeloom: Strikeloom is not running in this session\n") << option;
    }
    EXPECT_TRUE(x.windows("Strikeloom").empty());
}

// The listener: a corner of the screen outside the program's window.
constexpr int kListenerX = 40;
constexpr int kListenerY = 40;
constexpr int kListenerSize = 160;

TEST_F(InstanceTest, ToggleStartAndStopDriveTheRunningProgramsClicks) {
    const auto names = backend_names();
    if (std::find(names.begin(), names.end(), "x11") == names.end()) GTEST_SKIP() << "needs the x11 input backend";
    Listener listener(x.name().c_str(), kListenerX, kListenerY, kListenerSize, kListenerSize);
    ASSERT_NE(listener.display(), nullptr);
    std::vector<SeenEvent> seen;
    const auto presses = [&] { return count_of(seen, ButtonPress, 1); };
    const auto releases = [&] { return count_of(seen, ButtonRelease, 1); };

    auto program = start_program(env);
    const XWindow window = main_window();
    ASSERT_TRUE(window) << program->error_output();
    // Clicks land where the pointer is.
    x.xdotool(
        {"mousemove", std::to_string(kListenerX + kListenerSize / 2), std::to_string(kListenerY + kListenerSize / 2)});

    // Clicking goes on: a few more presses arrive.
    const auto clicking = [&] {
        const int before = presses();
        listener.collect_until(seen, [&](const std::vector<SeenEvent>&) { return presses() >= before + 3; });
    };
    // Clicking has stopped: a second without a press, every press released,
    // no button left down.
    const auto stopped = [&] {
        const auto deadline = Clock::now() + 20s;
        for (;;) {
            const int before = presses();
            listener.collect(seen, 1'000'000'000);
            if (presses() == before) break;
            if (Clock::now() > deadline) return false;
        }
        return presses() == releases() && x.pointer_buttons() == 0;
    };

    ASSERT_EQ(run_program({"--toggle"}, env).status, 0);
    clicking();
    ASSERT_EQ(run_program({"--toggle"}, env).status, 0);
    EXPECT_TRUE(stopped()) << presses() << " presses, " << releases() << " releases";

    ASSERT_EQ(run_program({"--start"}, env).status, 0);
    clicking();
    // Start while running changes nothing; stop ends it.
    ASSERT_EQ(run_program({"--start"}, env).status, 0);
    clicking();
    ASSERT_EQ(run_program({"--stop"}, env).status, 0);
    EXPECT_TRUE(stopped()) << presses() << " presses, " << releases() << " releases";
    ASSERT_EQ(run_program({"--stop"}, env).status, 0);
    EXPECT_TRUE(stopped());

    EXPECT_EQ(x.windows("Strikeloom"), std::vector<XWindow>{window});
    x.request_close(window);
    EXPECT_EQ(program->wait(), 0) << program->error_output();
}

TEST_F(InstanceTest, WithoutASessionBusOneProgramRunsOnEachDisplay) {
    Env no_bus = env;
    no_bus["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (home.path() / "no-bus").string();
    no_bus["G_MESSAGES_DEBUG"] = "strikeloom";
    auto first = start_program(no_bus);
    EXPECT_TRUE(first->next_line([](const std::string& l) { return contains(l, "without a single instance"); }))
        << first->error_output();
    const XWindow window = main_window();
    ASSERT_TRUE(window) << first->error_output();

    // A second start on this display says where the first one runs and
    // ends, without a window of its own; so does a start with a bus beside
    // the one without.
    const std::string runs_as = "already runs on this display as process " + std::to_string(first->pid());
    const Ran second = run_program({}, no_bus);
    EXPECT_EQ(second.status, 1) << second.said;
    EXPECT_TRUE(contains(second.said, runs_as)) << second.said;
    EXPECT_TRUE(contains(second.said, "without a session bus")) << second.said;
    const Ran with_bus = run_program({}, env);
    EXPECT_EQ(with_bus.status, 1) << with_bus.said;
    EXPECT_TRUE(contains(with_bus.said, runs_as)) << with_bus.said;
    EXPECT_EQ(x.windows("Strikeloom"), std::vector<XWindow>{window});
    EXPECT_FALSE(first->wait(0ms)) << "the first program ended";

    // The command line cannot reach it, and says why.
    const Ran toggle = run_program({"--toggle"}, no_bus);
    EXPECT_EQ(toggle.status, 1) << toggle.said;
    EXPECT_TRUE(contains(toggle.said, "runs on this display as process " + std::to_string(first->pid())))
        << toggle.said;
    EXPECT_TRUE(contains(toggle.said, "no session bus")) << toggle.said;

    // Another display of the same user gets a program of its own.
    XSession other;
    ASSERT_TRUE(other.ready());
    Env elsewhere = no_bus;
    elsewhere["DISPLAY"] = other.name();
    auto third = start_program(elsewhere);
    EXPECT_TRUE(other.find_window("Strikeloom")) << third->error_output();
    EXPECT_FALSE(third->wait(0ms)) << third->error_output();

    // Once the first has ended, the next start on its display runs.
    x.request_close(window);
    ASSERT_EQ(first->wait(), 0) << first->error_output();
    auto again = start_program(no_bus);
    EXPECT_TRUE(x.find_window("Strikeloom")) << again->error_output();
    EXPECT_FALSE(again->wait(0ms)) << again->error_output();
}

// The answers of the command line, without a display and without a bus.
TEST_F(InstanceTest, CommandLineAnswersWithoutADisplayOrABus) {
    Env bare = env;
    bare.erase("DISPLAY");
    bare.erase("DBUS_SESSION_BUS_ADDRESS");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {{"--version"}, 0, "strikeloom "},          {{"--help"}, 0, "--toggle"},
        {{"--bogus"}, 2, "unknown option --bogus"}, {{"--"}, 2, "unknown option --"},
        {{"--toggle"}, 1, "no session bus"},
    };
    for (const Case& c : cases) {
        const Ran ran = run_program(c.args, bare);
        EXPECT_EQ(ran.status, c.status) << c.args[0] << ": " << ran.said;
        EXPECT_TRUE(contains(ran.said, c.says)) << c.args[0] << ": " << ran.said;
    }
}

}  // namespace
}  // namespace strikeloom::testing
