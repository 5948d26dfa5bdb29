// strikeloom-console on the x11 backend, held up for 3 s during a run at
// 1000 a second, stopped (SIGSTOP, then SIGCONT) or waiting on a server
// that another client grabbed: it does not make the clicks it missed at
// once (about 3,000 came within 170 ms), but goes on at its cadence, as a
// listener window of the private X server sees.
#include <signal.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/engine_fixture.h"

// After gtest and the engine's headers: Xlib's macros clash with their names.
#include "support/x_listener.h"

namespace strikeloom::testing {
namespace {

constexpr auto kLongWait = std::chrono::minutes(4);  // the runner's timeout comes first

// The process's state letter from /proc (T: stopped).
char process_state(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

int presses_between(const std::vector<SeenEvent>& seen, std::int64_t from_ns, std::int64_t to_ns) {
    int n = 0;
    for (const SeenEvent& e : seen) n += (e.type == ButtonPress && e.received_ns >= from_ns && e.received_ns < to_ns);
    return n;
}

// Starts a console run at 1000 a second that clicks the listener.
std::unique_ptr<ChildProcess> start_fast_run(Listener& listener, std::vector<SeenEvent>& seen) {
    auto console = std::make_unique<ChildProcess>(std::vector<std::string>{STRIKELOOM_CONSOLE, "--backend", "x11"},
                                                  current_environment());
    const auto answer = [&] { return console->next_line([](const std::string&) { return true; }, kLongWait); };
    console->write_line(R"({"cmd":"set_config","args":{"config":{"rate":1000,"unit":"s","button":"left",)"
                        R"("clickType":"single","mode":"toggle","inputType":"mouse","keyVk":0,"hotkeyVk":0,)"
                        R"("clickLimit":0,"timeLimit":0,"cpsOffsetEnabled":false}}})");
    EXPECT_TRUE(answer()) << console->error_output();
    console->write_line(R"({"cmd":"start"})");
    const auto started = answer();
    EXPECT_TRUE(started && started->starts_with(R"({"running":true)")) << console->error_output();
    listener.collect_until(seen, [](const std::vector<SeenEvent>& e) { return count_of(e, ButtonPress, 1) >= 300; });
    return console;
}

// Another client holds the server for 3 s (as screenshot tools do): the
// run does not fire what it could not deliver meanwhile once it is let go.
TEST(ConsoleStall, ARunHeldUpByAServerGrabGoesOnAtItsCadence) {
    Listener listener;  // the whole screen
    ASSERT_NE(listener.display(), nullptr);
    std::vector<SeenEvent> seen;
    auto console = start_fast_run(listener, seen);
    Display* grabber = XOpenDisplay(nullptr);
    ASSERT_NE(grabber, nullptr);
    XGrabServer(grabber);
    XSync(grabber, False);
    const std::int64_t held_until = monotonic_now_ns() + 3'000'000'000;
    while (monotonic_now_ns() < held_until) listener.wait_readable(held_until - monotonic_now_ns());
    const std::int64_t let_go = monotonic_now_ns();
    XUngrabServer(grabber);
    XSync(grabber, False);
    constexpr std::int64_t kWindow = 150'000'000;
    listener.collect_until(seen, [&](const std::vector<SeenEvent>& e) {
        return !e.empty() && e.back().type == ButtonRelease && e.back().received_ns >= let_go + kWindow;
    });
    const int soon_after = presses_between(seen, let_go, let_go + kWindow);
    std::printf("presses in the %lld ms after the grab: %d\n", static_cast<long long>(kWindow / 1'000'000), soon_after);
    EXPECT_LT(soon_after, 150 + 250 + 10) << "what the run made during the grab came at once";
    XCloseDisplay(grabber);
    console->write_line(R"({"cmd":"stop"})");
    EXPECT_TRUE(console->next_line([](const std::string&) { return true; }, kLongWait));
}

TEST(ConsoleStall, AStoppedRunGoesOnAtItsCadenceWithoutTheClicksItMissed) {
    Listener listener;  // the whole screen
    ASSERT_NE(listener.display(), nullptr);
    std::vector<SeenEvent> seen;
    auto started = start_fast_run(listener, seen);
    ChildProcess& console = *started;
    const auto answer = [&] { return console.next_line([](const std::string&) { return true; }, kLongWait); };

    console.signal(SIGSTOP);
    ASSERT_TRUE(eventually([&] { return process_state(console.pid()) == 'T'; }));
    // The stall: 3 s on the clock, reading what was sent before it.
    const std::int64_t stalled_until = monotonic_now_ns() + 3'000'000'000;
    listener.collect_until(seen, [&](const std::vector<SeenEvent>&) { return monotonic_now_ns() >= stalled_until; });

    const std::int64_t continued = monotonic_now_ns();
    console.signal(SIGCONT);
    constexpr std::int64_t kWindow = 170'000'000;
    // Read until a press arrives after the window (so all of it was read).
    listener.collect_until(seen, [&](const std::vector<SeenEvent>& e) {
        return !e.empty() && e.back().type == ButtonRelease && e.back().received_ns >= continued + kWindow;
    });
    const int soon_after = presses_between(seen, continued, continued + kWindow);
    // At the cadence: 170, and the catch-up limit's 250 ms at the most on a
    // machine that falls behind afterwards.
    EXPECT_LT(soon_after, 170 + 250 + 10) << "the missed clicks came at once";
    EXPECT_GT(presses_between(seen, continued, monotonic_now_ns()), 0);
    std::printf("presses in the %lld ms after SIGCONT: %d\n", static_cast<long long>(kWindow / 1'000'000), soon_after);

    console.write_line(R"({"cmd":"stop"})");
    ASSERT_TRUE(answer());
}

}  // namespace
}  // namespace strikeloom::testing
