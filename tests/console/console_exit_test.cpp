// strikeloom-console's ends on the x11 backend, as a process:
// - ended by SIGINT, SIGTERM or SIGHUP while a run holds a button or a key,
//   it releases them and ends by that signal;
// - when its X server goes away during a run it releases nothing (nothing
//   is left to release on), says so and ends with status 1, whatever the
//   run does then.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/engine_fixture.h"
#include "support/xvfb.h"

// After gtest and the engine's headers: Xlib's macros clash with their names.
#include <X11/Xlib.h>

namespace strikeloom::testing {
namespace {

constexpr auto kLongWait = std::chrono::minutes(4);  // the runner's timeout comes first

// A run's configuration: `members` say what is pressed and how often.
std::string run_config(const std::string& members) {
    return R"({"cmd":"set_config","args":{"config":{"unit":"s","clickType":"single","mode":"toggle","clickLimit":0,)"
           R"("timeLimit":0,"cpsOffsetEnabled":false,"hotkeyVk":0,)" +
           members + "}}}";
}

// One press every 5 s, held for 90 % of that.
constexpr const char* kLongPress = R"("rate":0.2,"dutyCycle":90,)";

std::unique_ptr<ChildProcess> start_console(const std::string& display) {
    Env env = current_environment();
    env["DISPLAY"] = display;
    return std::make_unique<ChildProcess>(std::vector<std::string>{STRIKELOOM_CONSOLE, "--backend", "x11"}, env);
}

// Sends the configuration and starts a run; true once the console took the
// one and says the other runs.
bool start_run(ChildProcess& console, const std::string& config) {
    const auto answer = [&] { return console.next_line([](const std::string&) { return true; }, kLongWait); };
    console.write_line(config);
    const auto configured = answer();
    if (!configured || !configured->starts_with("{")) return false;
    console.write_line(R"({"cmd":"start"})");
    const auto started = answer();
    return started && started->starts_with(R"({"running":true)");
}

struct SignalCase {
    const char* name;
    int signal;
    bool key;  // Shift+A instead of the left button
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class ConsoleSignal : public ::testing::TestWithParam<SignalCase> {};

const SignalCase kSignalCases[] = {
    {"SigtermButton", SIGTERM, false}, {"SigintButton", SIGINT, false}, {"SighupButton", SIGHUP, false},
    {"SigtermKey", SIGTERM, true},     {"SigintKey", SIGINT, true},     {"SighupKey", SIGHUP, true},
};

INSTANTIATE_TEST_SUITE_P(Signals, ConsoleSignal, ::testing::ValuesIn(kSignalCases),
                         [](const ::testing::TestParamInfo<SignalCase>& p) { return p.param.name; });

TEST_P(ConsoleSignal, ReleasesWhatTheRunHoldsAndEndsByTheSignal) {
    const SignalCase& c = GetParam();
    // The test's own connection: the server keeps what is held down while
    // a client is connected.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const auto button_down = [&] {
        Window root;
        Window child;
        int rx, ry, wx, wy;
        unsigned mask = 0;
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rx, &ry, &wx, &wy, &mask);
        return (mask & Button1Mask) != 0;
    };
    const auto key_down = [&] {
        char keys[32] = {};
        XQueryKeymap(display, keys);
        return std::any_of(std::begin(keys), std::end(keys), [](char k) { return k != 0; });
    };
    ASSERT_FALSE(button_down());
    ASSERT_FALSE(key_down());

    auto console = start_console(std::getenv("DISPLAY"));
    const std::string input = c.key ? R"("button":"left","inputType":"keyboard","keyVk":65,"keyUpper":true)"
                                    : R"("button":"left","inputType":"mouse","keyVk":0)";
    ASSERT_TRUE(start_run(*console, run_config(kLongPress + input))) << console->error_output();
    ASSERT_TRUE(eventually([&] { return c.key ? key_down() : button_down(); })) << "the run pressed nothing";

    console->signal(c.signal);
    EXPECT_EQ(console->wait(kLongWait), 128 + c.signal) << console->error_output();
    EXPECT_FALSE(button_down()) << "the button was left down";
    EXPECT_FALSE(key_down()) << "a key was left down";
    XCloseDisplay(display);
}

struct ServerLossCase {
    const char* name;
    const char* run;  // the run's configuration members
};

void PrintTo(const ServerLossCase& c, std::ostream* out) { *out << c.name; }

class ConsoleServerLoss : public ::testing::TestWithParam<ServerLossCase> {};

const ServerLossCase kServerLossCases[] = {
    {"DuringALongPress", R"("rate":0.2,"dutyCycle":90,"button":"left","inputType":"mouse","keyVk":0)"},
    {"ClickingFast", R"("rate":1000,"dutyCycle":0,"button":"left","inputType":"mouse","keyVk":0)"},
    {"TypingFast", R"("rate":1000,"dutyCycle":0,"button":"left","inputType":"keyboard","keyVk":65)"},
};

INSTANTIATE_TEST_SUITE_P(Runs, ConsoleServerLoss, ::testing::ValuesIn(kServerLossCases),
                         [](const ::testing::TestParamInfo<ServerLossCase>& p) { return p.param.name; });

TEST_P(ConsoleServerLoss, SaysSoAndEndsWithStatusOne) {
    const ServerLossCase& c = GetParam();
    Xvfb server;  // the console's own, ended under it
    std::string why;
    ASSERT_TRUE(server.start(why)) << why;
    auto console = start_console(server.display());
    ASSERT_TRUE(start_run(*console, run_config(c.run))) << console->error_output();

    ASSERT_TRUE(server.stop());
    // Well inside the runner's timeout, so that a console that lives on
    // fails here, with its group named, rather than by the runner.
    const auto status = console->wait(std::chrono::seconds(90));
    EXPECT_EQ(status, 1) << (status ? "" : "the console lives on after its X server has ended");
    const std::string said = console->whole_error_output(status ? std::chrono::seconds(60) : std::chrono::seconds(0));
    EXPECT_NE(said.find("strikeloom-console: the connection to the X server " + server.display() + " was lost; ending"),
              std::string::npos)
        << said;
}

}  // namespace
}  // namespace strikeloom::testing
