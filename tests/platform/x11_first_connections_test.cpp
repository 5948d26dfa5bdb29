// A run started the moment the x11 backend and its engine come up opens its
// connections to the X server while the hotkey watcher still opens its own,
// as a script that starts the console and a run at once does. Xlib opens and
// closes connections on several threads only one at a time: done at once,
// the library's shared state broke the heap of about one process in fifty.
// Each try is a process of its own with an X server of its own (the first
// connections of a process, to a server that has just started, are the ones
// that raced). And a run begun the moment its server has gone.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "hotkey/hotkey_watcher.h"
#include "platform/backends.h"
#include "support/engine_fixture.h"
#include "support/xvfb.h"

namespace strikeloom {
namespace {

// An engine on the x11 backend of an X server of this process's own (which
// DISPLAY names then); a try that cannot have one ends with a status that
// says why.
std::shared_ptr<Engine> engine_on_a_server_of_its_own(testing::Xvfb& server) {
    std::string why;
    if (!server.start(why)) _exit(4);
    setenv("DISPLAY", server.display().c_str(), 1);
    const BackendChoice choice = open_backend("x11");
    if (!choice.platform) _exit(2);
    return Engine::create(choice.platform);
}

// Starts a run with a failsafe on (so that it opens a cursor probe as well
// as its injector's connection) at once, stops it once it clicks, twice.
[[noreturn]] void start_at_once() {
    alarm(120);  // a try that hangs fails as a signal
    testing::Xvfb server;
    const auto engine = engine_on_a_server_of_its_own(server);
    if (!HotkeyWatcher::launch(engine)) _exit(3);
    for (int run = 0; run < 2; ++run) {
        Config config;
        config.hotkeyVk = 0;
        config.rate = 20;
        config.failsafeCorner = true;
        engine->apply_config(config);
        engine->start();
        testing::eventually([&] { return engine->status().message.starts_with("Clicking"); });
        engine->stop();
        testing::workers_ended(*engine);
    }
    _exit(0);  // the server ends with this process
}

TEST(X11FirstConnections, ARunStartedAsTheBackendComesUpLeavesTheProcessWhole) {
    constexpr int kTries = 500;
    constexpr int kAtOnce = 8;
    std::set<pid_t> tries;
    int launched = 0, broken = 0, failed = 0;
    while (launched < kTries || !tries.empty()) {
        while (launched < kTries && static_cast<int>(tries.size()) < kAtOnce) {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) start_at_once();
            tries.insert(pid);
            ++launched;
        }
        int status = 0;
        const pid_t ended = waitpid(-1, &status, 0);
        if (ended < 0 || tries.erase(ended) == 0) continue;  // the X server is a child too
        // A try whose X server could not start or went away under load
        // says so with its status; the fault is a process ended by a signal.
        if (WIFSIGNALED(status)) ++broken;
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0) ++failed;
    }
    EXPECT_EQ(broken, 0) << broken << " of " << kTries << " tries ended by a signal (" << failed
                         << " more could not try)";
}

// A run begun just after the X server went away, before the process had
// opened any connection but the backend's first: the run's own connections
// cannot be opened, and nothing else of the process would ever see the loss.
// The process says so and ends with status 1, as when the server goes during
// a run (before, the run pressed nothing for ever and the process lived on:
// the console's test of a lost server hung that way under load).
struct GoneCase {
    const char* name;
    bool failsafe;  // the run opens a cursor probe first
};

void PrintTo(const GoneCase& c, std::ostream* out) { *out << c.name; }

class X11ServerGone : public ::testing::TestWithParam<GoneCase> {};

const GoneCase kGoneCases[] = {{"Run", false}, {"RunWithAFailsafe", true}};

INSTANTIATE_TEST_SUITE_P(Runs, X11ServerGone, ::testing::ValuesIn(kGoneCases),
                         [](const ::testing::TestParamInfo<GoneCase>& p) { return p.param.name; });

[[noreturn]] void start_a_run_after_the_server_went(bool failsafe) {
    alarm(60);  // a process that lives on ends by SIGALRM, which fails the test
    testing::Xvfb server;
    const auto engine = engine_on_a_server_of_its_own(server);
    if (!server.stop()) _exit(5);
    Config config;
    config.hotkeyVk = 0;
    config.cpsOffsetEnabled = false;
    config.rate = 0.2;
    config.dutyCycle = 90;
    config.failsafeCorner = failsafe;
    engine->apply_config(config);
    engine->start();
    for (;;) pause();
}

TEST_P(X11ServerGone, ARunBegunAfterItWentSaysSoAndEndsWithStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(start_a_run_after_the_server_went(GetParam().failsafe), ::testing::ExitedWithCode(1),
                "the connection to the X server :[0-9]+ was lost; ending");
}

}  // namespace
}  // namespace strikeloom
